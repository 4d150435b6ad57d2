#include "ui/MapListModel.h"

#include "platform/qt/ByteText.h"
#include "ui/WindowStyle.h"

#include <utility>

namespace zelvane {

MapListModel::BulkChange::BulkChange(MapListModel& model) : m_model(model)
{
    m_model.beginResetModel();
    m_model.m_bulk = true;
}

MapListModel::BulkChange::~BulkChange()
{
    m_model.m_bulk = false;
    m_model.endResetModel();
}

int MapListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MapListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return fromBytes(at(index.row()));
}

void MapListModel::clear()
{
    if (m_bulk) {
        m_paths.clear();
        return;
    }
    beginResetModel();
    m_paths.clear();
    endResetModel();
}

void MapListModel::append(FolderMaps&& maps)
{
    if (m_bulk) {
        m_paths.append(std::move(maps));
        return;
    }
    if (maps.size() == 0)
        return;
    beginInsertRows({}, count(), count() + static_cast<int>(maps.size()) - 1);
    m_paths.append(std::move(maps));
    endInsertRows();
}

} // namespace zelvane
