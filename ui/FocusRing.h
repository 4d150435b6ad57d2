#pragma once

#include <QFocusFrame>
#include <QPointer>

namespace zelvane {

// A ring drawn just outside whichever control below `area` has the keyboard focus. The style marks the
// focus in the palette's highlight colour, which on the windows' dark blue is all but invisible; the ring
// takes that colour only where it stands out against the window, and white where it does not.
class FocusRing final : public QFocusFrame {
public:
    explicit FocusRing(QWidget* area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);

    QPointer<QWidget> m_area;
};

} // namespace zelvane
