#pragma once

#include "core/MapPaths.h"

#include <QAbstractListModel>

#include <string>
#include <unordered_map>

namespace zelvane {

class MapTips;

// The map list's entries: full paths, kept as the file system's bytes and decoded only for display.
class MapListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // While a bulk change runs, views are told once at its end instead of once per row.
    class BulkChange final {
    public:
        explicit BulkChange(MapListModel& model);
        ~BulkChange();
        BulkChange(const BulkChange&) = delete;
        BulkChange& operator=(const BulkChange&) = delete;

    private:
        MapListModel& m_model;
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(FolderMaps&& maps);
    std::string at(int row) const { return m_paths.at(static_cast<size_t>(row)); }
    int count() const { return static_cast<int>(m_paths.size()); }

    // Where the maps' details come from; without, entries have none.
    void setTips(MapTips* tips);
    // The tooltip of the entry `row`: its whole path, with its map's details when they can be read. Empty
    // while the map is being read; tipReady(row) follows (it may still have no details). Once read, the
    // details are the entry's accessible description too.
    QString tipAt(int row);
    // Whether the map of the entry `row` is being read for its tip.
    bool tipPending(int row) const { return row >= 0 && row < count() && m_waiting.count(at(row)) > 0; }

signals:
    void tipReady(int row);

private:
    void mapRead(const std::string& path);

    MapPaths m_paths;
    bool m_bulk = false;
    MapTips* m_tips = nullptr;
    std::unordered_map<std::string, int> m_waiting; // maps being read, with the row that asked
};

} // namespace zelvane
