#include "ui/ScreenPixels.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace zelvane {
namespace {

struct Scale {
    QPoint origin; // the screen's top left corner, the same in both kinds of pixel
    qreal factor = 1;
};

Scale scaleOf(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return {};
    return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

int scaled(int value, qreal factor)
{
    return static_cast<int>(std::lround(value * factor));
}

// Qt's interface for a widget, unchanged but for where it is: its rectangle in the screen's pixels, and a
// point asked about taken in them.
class ScreenPixelsInterface final : public QAccessibleInterface {
public:
    ScreenPixelsInterface(QAccessibleInterface* qts, QWidget* widget)
        : m_qts(qts), m_qtsId(QAccessible::uniqueId(qts)), m_widget(widget)
    {
    }
    // By its id, which stays safe when the cache has deleted Qt's interface first (at exit).
    ~ScreenPixelsInterface() override { QAccessible::deleteAccessibleInterface(m_qtsId); }
    ScreenPixelsInterface(const ScreenPixelsInterface&) = delete;
    ScreenPixelsInterface& operator=(const ScreenPixelsInterface&) = delete;

    QRect rect() const override { return toScreenPixels(m_qts->rect(), m_widget); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = fromScreenPixels(QPoint(x, y), m_widget);
        return m_qts->childAt(at.x(), at.y());
    }

    bool isValid() const override { return m_qts->isValid(); }
    QObject* object() const override { return m_qts->object(); }
    QWindow* window() const override { return m_qts->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_qts->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return m_qts->focusChild(); }
    QAccessibleInterface* parent() const override { return m_qts->parent(); }
    QAccessibleInterface* child(int index) const override { return m_qts->child(index); }
    int childCount() const override { return m_qts->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return m_qts->indexOfChild(child); }
    QString text(QAccessible::Text kind) const override { return m_qts->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override { m_qts->setText(kind, text); }
    QAccessible::Role role() const override { return m_qts->role(); }
    QAccessible::State state() const override { return m_qts->state(); }
    QColor foregroundColor() const override { return m_qts->foregroundColor(); }
    QColor backgroundColor() const override { return m_qts->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return m_qts->interface_cast(type); }
    void virtual_hook(int id, void* data) override { m_qts->virtual_hook(id, data); }

private:
    QAccessibleInterface* m_qts;
    QAccessible::Id m_qtsId;
    QWidget* m_widget;
};

bool g_askingQt = false;

QAccessibleInterface* screenPixelsFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (g_askingQt || !widget || qobject_cast<QAbstractItemView*>(widget))
        return nullptr;
    // Qt's interface, from the factories below this one; it stays in Qt's cache and this one owns it.
    g_askingQt = true;
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
    g_askingQt = false;
    return qts ? new ScreenPixelsInterface(qts, widget) : nullptr;
}

} // namespace

QRect toScreenPixels(const QRect& rect, const QWidget* widget)
{
    const Scale scale = scaleOf(widget);
    if (scale.factor == 1 || !rect.isValid())
        return rect;
    const QPoint from = rect.topLeft() - scale.origin;
    return {scale.origin + QPoint(scaled(from.x(), scale.factor), scaled(from.y(), scale.factor)),
            QSize(scaled(rect.width(), scale.factor), scaled(rect.height(), scale.factor))};
}

QPoint fromScreenPixels(const QPoint& point, const QWidget* widget)
{
    const Scale scale = scaleOf(widget);
    if (scale.factor == 1)
        return point;
    const QPoint from = point - scale.origin;
    return scale.origin + QPoint(static_cast<int>(std::floor(from.x() / scale.factor)),
                                 static_cast<int>(std::floor(from.y() / scale.factor)));
}

void installScreenPixelAccessibility()
{
    static const bool installed = (QAccessible::installFactory(screenPixelsFactory), true);
    (void)installed;
}

} // namespace zelvane
