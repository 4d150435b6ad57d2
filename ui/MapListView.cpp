#include "ui/MapListView.h"

#include "ui/MapListAccessible.h"
#include "ui/MapListModel.h"

#include <QAccessible>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace zelvane {

MapListView::MapListView(QWidget* parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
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
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
}

QModelIndex MapListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and the last map, as in any list; a table would go along the row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

bool MapListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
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
    QTableView::currentChanged(current, previous);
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
    const int height = fontMetrics().height();
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

} // namespace zelvane
