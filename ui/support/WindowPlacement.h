#pragma once

class QWidget;

namespace zelvane {

// Moves `window` so that its frame is centred over `over`'s frame, or on its screen's free area when
// `over` is nullptr.
void centreWindow(QWidget* window, const QWidget* over = nullptr);

} // namespace zelvane
