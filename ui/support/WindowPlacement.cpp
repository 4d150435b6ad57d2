#include "ui/support/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace zelvane {

void centreWindow(QWidget* window, const QWidget* over)
{
    QRect frame = window->frameGeometry();
    if (over) {
        frame.moveCenter(over->frameGeometry().center());
    } else {
        const QScreen* where = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!where)
            return;
        frame.moveCenter(where->availableGeometry().center());
    }
    window->move(frame.topLeft());
}

} // namespace zelvane
