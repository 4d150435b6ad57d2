#pragma once

#include <QAbstractItemView>

class QHelpEvent;

namespace zelvane {

class MapListModel;

// The map list as the player sees it: one column of paths, one line each, single selection. Resting the
// pointer on a map shows its details (see MapListModel::tipAt).
//
// A view of its own rather than Qt's list or table view. A list view lays out every row again after each
// reset (tens of millions of instructions for 100,000 maps); a table view keeps a section of its vertical
// header for every row even while the header is hidden (about 1 MB for 100,000 maps). Here every row is
// one line of the same height, so where a row lies is one multiplication and nothing is kept per row: a
// full list is painted as fast as a short one.
class MapListView final : public QAbstractItemView {
    Q_OBJECT
public:
    explicit MapListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // The entry's path as the list shows it: cut to fit, the map's own name kept.
    QString shownText(int row) const;

protected:
    void changeEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitRowsToFont();
    void showTip(QHelpEvent* event);
    int rowCount() const;
    // The row at `y` in the viewport, unclamped.
    int rowAtY(int y) const;

    int m_rowHeight = 1;
    MapListModel* watchedMaps();
    void tipReady(int row);

    int m_tipRow = -1; // the entry the pointer last rested on
};

} // namespace zelvane
