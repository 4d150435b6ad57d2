#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace zelvane {

// Qt's widgets measure in device-independent pixels: under a scale factor (QT_SCALE_FACTOR=2, a HiDPI
// screen) a control that covers 200 pixels of the screen says it is 100 wide. Qt's accessibility bridge
// passes those figures on unchanged as screen positions, so a magnifier or a click at a reported place
// would miss. These turn them into the screen's own pixels and back, for the screen `widget` is on.
QRect toScreenPixels(const QRect& rect, const QWidget* widget);
QPoint fromScreenPixels(const QPoint& point, const QWidget* widget);

// Makes every widget's accessible interface report its place and size in the screen's pixels, and take
// points in them: Qt's own interface for the widget, wrapped. Item views are left out; they report their
// entries themselves (MapListAccessible.h). Installs once for the application; later calls do nothing.
void installScreenPixelAccessibility();

} // namespace zelvane
