#include "ui/MapListAccessible.h"

#include "ui/MapListView.h"
#include "ui/ScreenPixels.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace zelvane {
namespace {

// One entry of the list, read from the view's model whenever asked, so it never holds a stale text.
class MapListItem final : public QAccessibleInterface {
public:
    MapListItem(MapListView* view, int row) : m_view(view), m_row(row) {}

    int row() const { return m_row; }

    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        if (kind == QAccessible::Description)
            return index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect inView = m_view->visualRect(index());
        return toScreenPixels(QRect(m_view->viewport()->mapToGlobal(inView.topLeft()), inView.size()),
                              m_view);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isRowSelected(m_row);
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        state.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
        return state;
    }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, 0); }

    QPointer<MapListView> m_view;
    int m_row;
};

// The list itself: one child for each map. A child's number is its row, which is also the number the view
// gives when it tells the focus moved (one column, no headers).
class MapListAccessibleView final : public QAccessibleWidget {
public:
    explicit MapListAccessibleView(MapListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~MapListAccessibleView() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }
    MapListAccessibleView(const MapListAccessibleView&) = delete;
    MapListAccessibleView& operator=(const MapListAccessibleView&) = delete;

    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

    QAccessibleInterface* child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        if (auto known = m_children.constFind(row); known != m_children.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* item = new MapListItem(view(), row);
        m_children.insert(row, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        return static_cast<const MapListItem*>(child)->row();
    }

    QRect rect() const override { return toScreenPixels(QAccessibleWidget::rect(), widget()); }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global = fromScreenPixels(QPoint(x, y), widget());
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(global));
        return at.isValid() ? child(at.row()) : nullptr;
    }

private:
    MapListView* view() const { return static_cast<MapListView*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface* mapListFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<MapListView*>(object))
        return new MapListAccessibleView(view);
    return nullptr;
}

} // namespace

void installMapListAccessibility()
{
    static const bool installed = (QAccessible::installFactory(mapListFactory), true);
    (void)installed;
}

} // namespace zelvane
