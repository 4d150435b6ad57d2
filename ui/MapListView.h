#pragma once

#include <QTableView>

class QHelpEvent;

namespace zelvane {

class MapListModel;

// The map list as the player sees it: one column of paths, one line each, single selection. Resting the
// pointer on a map shows its details (see MapListModel::tipAt).
//
// A table view rather than a list view: a list view lays out every row again after each reset (tens of
// millions of instructions for 100,000 maps), while a table of fixed-height rows knows where any row is
// without looking at the others, so a full list is painted as fast as a short one.
class MapListView final : public QTableView {
    Q_OBJECT
public:
    explicit MapListView(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void fitRowsToFont();
    void showTip(QHelpEvent* event);
    MapListModel* watchedMaps();
    void tipReady(int row);

    int m_tipRow = -1; // the entry the pointer last rested on
};

} // namespace zelvane
