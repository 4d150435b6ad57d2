#pragma once

#include <QImage>
#include <QLabel>

namespace zelvane {

// The banner picture, decoded from the JPEG built into the program; empty when it is damaged.
QImage loadBanner();

// Shows a picture unscaled from its top-left corner, cut off where the control ends.
class Banner final : public QLabel {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent);
};

} // namespace zelvane
