#include "ui/support/DialogOwner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace zelvane {
namespace {

// Right after a box closes no window is active for a moment; the window the user acted in before it is
// the one the next box belongs to.
class ActivationHistory final : public QObject {
public:
    explicit ActivationHistory(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window == nullptr)
                return;
            std::erase_if(m_windows,
                          [window](const QPointer<QWindow>& w) { return w.isNull() || w == window; });
            m_windows.insert(m_windows.begin(), window);
        });
    }
    const std::vector<QPointer<QWindow>>& latestFirst() const { return m_windows; }

private:
    std::vector<QPointer<QWindow>> m_windows;
};

ActivationHistory* history()
{
    static QPointer<ActivationHistory> instance;
    if (instance.isNull() && qApp != nullptr)
        instance = new ActivationHistory(qApp);
    return instance.data();
}

bool canOwn(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && !widget->isMinimized() &&
           !(widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip);
}

QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

QWidget* lastActive()
{
    if (ActivationHistory* remembered = history()) {
        for (const QPointer<QWindow>& window : remembered->latestFirst()) {
            QWidget* widget = widgetOf(window.data());
            if (canOwn(widget))
                return widget;
        }
    }
    return nullptr;
}

bool keptOnTop(const QWidget* widget)
{
    return widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget* anyVisible()
{
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!canOwn(widget))
            continue;
        if (keptOnTop(widget))
            return widget;
        if (found == nullptr)
            found = widget;
    }
    return found;
}

} // namespace

void rememberActiveWindows()
{
    history();
}

QWidget* dialogOwner()
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (canOwn(candidate))
            return candidate;
    }
    if (QWidget* widget = lastActive())
        return widget;
    return anyVisible();
}

bool windowsKeptOnTop()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return canOwn(w) && keptOnTop(w); });
}

} // namespace zelvane
