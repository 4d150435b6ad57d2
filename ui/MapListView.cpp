#include "ui/MapListView.h"

#include "ui/ElidedPath.h"
#include "ui/MapListAccessible.h"
#include "ui/MapListModel.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace zelvane {
namespace {

// Paints each entry's path cut in its folder's middle, never its map's name: with a Wine prefix the first
// sixty characters of every path are alike. The entry's own text (its accessible name) stays whole.
class PathDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text as it is painted for `index` in `option`'s place, `option` made ready to paint it.
    QString shownText(QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        initStyleOption(&option, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The style draws the text inside this rectangle less a margin on each side.
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return elidedPath(option.text, option.fontMetrics, area.width() - 2 * margin);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& base, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option = base;
        option.text = shownText(option, index);
        option.textElideMode = Qt::ElideNone;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    }
};

} // namespace

MapListView::MapListView(QWidget* parent) : QAbstractItemView(parent)
{
    setItemDelegate(new PathDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list, as from any list box, instead of walking its cells.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitRowsToFont();
    installMapListAccessibility();
}

void MapListView::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
}

QModelIndex MapListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    const int page = std::max(1, viewport()->height() / m_rowHeight - 1);
    int row = current;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = currentIndex().isValid() ? current + 1 : 0;
        break;
    case MovePageUp:
        row = current - page;
        break;
    case MovePageDown:
        row = current + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int MapListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int MapListView::rowAtY(int y) const
{
    return (y + verticalOffset()) / m_rowHeight;
}

int MapListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect MapListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 0)
        return {};
    return {0, index.row() * m_rowHeight - verticalOffset(), viewport()->width(), m_rowHeight};
}

QModelIndex MapListView::indexAt(const QPoint& point) const
{
    if (point.y() < 0 || !viewport()->rect().contains(point))
        return {};
    const int row = rowAtY(point.y());
    return row < rowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void MapListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int top = index.row() * m_rowHeight;
    const int room = viewport()->height();
    int value = verticalOffset();
    if (hint == PositionAtTop || (hint == EnsureVisible && top < value))
        value = top;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && top + m_rowHeight > value + room))
        value = top + m_rowHeight - room;
    else if (hint == PositionAtCenter)
        value = top - (room - m_rowHeight) / 2;
    verticalScrollBar()->setValue(value);
}

void MapListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    const int rows = rowCount();
    const QRect area = rect.normalized();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rows - 1, rowAtY(area.bottom()));
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, flags);
}

QRegion MapListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        region += visualRect(model()->index(range.top(), 0, rootIndex()))
                      .united(visualRect(model()->index(range.bottom(), 0, rootIndex())));
    return region;
}

void MapListView::updateGeometries()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(m_rowHeight);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, rowCount() * m_rowHeight - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void MapListView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

QString MapListView::shownText(int row) const
{
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return static_cast<const PathDelegate*>(itemDelegate())->shownText(option, index);
}

void MapListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() && current.isValid();
    // Only the rows that the damaged part of the viewport shows.
    const QRect damaged = event->rect();
    const int last = std::min(rowCount() - 1, rowAtY(damaged.bottom()));
    for (int row = std::max(0, rowAtY(damaged.top())); row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool MapListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractItemView::viewportEvent(event);
    showTip(static_cast<QHelpEvent*>(event));
    return true;
}

void MapListView::showTip(QHelpEvent* event)
{
    auto* maps = watchedMaps();
    const QModelIndex index = indexAt(event->pos());
    m_tipRow = index.isValid() ? index.row() : -1;
    const QString tip = maps && index.isValid() ? maps->tipAt(index.row()) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    QToolTip::showText(event->globalPos(), tip, viewport(), visualRect(index));
}

void MapListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A screen reader's user moves with the keys, not the pointer: the entry they reach is read for them.
    // Without an assistive tool listening, nothing is read but on hover.
    if (auto* maps = watchedMaps(); maps && current.isValid() && QAccessible::isActive())
        maps->tipAt(current.row());
}

MapListModel* MapListView::watchedMaps()
{
    auto* maps = qobject_cast<MapListModel*>(model());
    if (maps)
        connect(maps, &MapListModel::tipReady, this, &MapListView::tipReady, Qt::UniqueConnection);
    return maps;
}

void MapListView::tipReady(int row)
{
    const QModelIndex index = model()->index(row, 0);
    // The details come when they are read: shown if the pointer is still on the entry that asked for them,
    // told to an assistive tool if its cursor is.
    const QPoint pointer = QCursor::pos();
    if (row == m_tipRow && viewport()->rect().contains(viewport()->mapFromGlobal(pointer)) &&
        indexAt(viewport()->mapFromGlobal(pointer)) == index) {
        const QString tip = static_cast<MapListModel*>(model())->tipAt(row);
        if (!tip.isEmpty())
            QToolTip::showText(pointer, tip, viewport(), visualRect(index));
    }
    if (QAccessible::isActive() && currentIndex() == index)
        if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this))
            if (QAccessibleInterface* entry = list->child(row)) {
                QAccessibleEvent changed(entry, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&changed);
            }
}

void MapListView::fitRowsToFont()
{
    // A list box's line: the text's height, not a table's roomier default.
    m_rowHeight = std::max(1, fontMetrics().height());
    updateGeometries();
    viewport()->update();
}

} // namespace zelvane
