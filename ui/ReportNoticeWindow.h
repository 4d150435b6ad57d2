#pragma once

#include "core/ReportNotice.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zelvane {

// The report's notice: one line above the program's windows, at the top of the screen, never taking the
// focus (the game's window is to get it), a notification without a frame or a place in the task bar. While
// it waits for the player it has a Cancel button; what it tells afterwards goes away by itself, once it has
// had time to be read.
class ReportNoticeWindow final : public QWidget, public ReportNotice {
    Q_OBJECT
public:
    ReportNoticeWindow();

    void settle() override;
    Wait waitForFocus(const std::string& text, const std::function<bool()>& focused,
                      std::chrono::seconds limit) override;
    void tell(const std::string& text) override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showLine(const std::string& text, bool cancellable);

    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_hideTimer;
    bool m_heldByPointer = false;
};

} // namespace zelvane
