#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>

namespace zelvane::testing {

// The pointer moves onto the entry `row` and rests there: the view gets the help event that the window
// system sends. Nothing is waited for.
inline void restPointerOn(QAbstractItemView& list, int row)
{
    QWidget* viewport = list.viewport();
    const QPoint point = list.visualRect(list.model()->index(row, 0)).center();
    QTest::mouseMove(viewport, point);
    QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &help);
}

} // namespace zelvane::testing
