#include "ui/support/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zelvane {
namespace {

bool isOnScreen(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
           widget->windowHandle()->isExposed();
}

// Where the window's frame goes to lie inside `area`, and in `size` the window's size for that. Until the
// window manager has framed the window its frame is the window itself: the second look corrects that.
QRect fittedFrame(const QWidget* window, const QRect& area, QSize& size)
{
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    size = window->size().boundedTo(area.size() - margins).expandedTo(window->minimumSize());
    QRect fitted(frame.topLeft(), size + margins);
    fitted.moveLeft(
        std::clamp(fitted.left(), area.left(), std::max(area.left(), area.right() + 1 - fitted.width())));
    fitted.moveTop(
        std::clamp(fitted.top(), area.top(), std::max(area.top(), area.bottom() + 1 - fitted.height())));
    return fitted;
}

void fitOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    QSize size;
    const QRect frame = fittedFrame(window, screen->availableGeometry(), size);
    if (size != window->size())
        window->resize(size);
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

// Looks at the window as it is shown, and again once it is on the screen with its frame, whose size only
// the window manager knows.
class ScreenKeeper final : public QObject {
public:
    ScreenKeeper(QWidget* window, Placement placement)
        : QObject(window), m_window(window), m_placement(placement)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            place();
            m_framed = false;
            if (QWindow* handle = m_window->windowHandle(); handle != nullptr && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && !m_framed &&
                   m_handle->isExposed()) {
            m_framed = true;
            place();
        }
        return false;
    }

private:
    void place()
    {
        if (m_placement == Placement::Centred)
            centreWindow(m_window);
        fitOnScreen(m_window);
    }

    QWidget* m_window;
    Placement m_placement;
    QPointer<QWindow> m_handle;
    bool m_framed = false;
};

} // namespace

QScreen* playersScreen(const QWidget* near)
{
    if (isOnScreen(near) && near->screen() != nullptr)
        return near->screen();
    if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
        return pointed;
    return QGuiApplication::primaryScreen();
}

void centreWindow(QWidget* window)
{
    const QScreen* where = playersScreen(window->parentWidget());
    if (where == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    window->move(frame.topLeft());
}

void keepOnScreen(QWidget* window, Placement placement)
{
    new ScreenKeeper(window, placement);
}

} // namespace zelvane
