#include "ui/MapListModel.h"

#include "ui/MapTips.h"
#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"

#include <utility>

namespace zelvane {
namespace {

// The entry's whole path above its details: the list shows only as much of it as fits. Rich text, so that
// the path can wrap after each separator (a zero-width space there) rather than run off a narrow screen.
QString pathTip(const std::string& path, const QString& detailsHtml)
{
    const QString breakable =
        fromBytes(path).toHtmlEscaped().replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return QStringLiteral("<p>") + breakable + QStringLiteral("</p>") + detailsHtml;
}

} // namespace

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
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return fromBytes(at(index.row()));
    // Only what a hover (or an assistive tool's cursor) has read: asking never reads a map.
    if (role == Qt::AccessibleDescriptionRole && m_tips)
        return m_tips->knownText(at(index.row()));
    return {};
}

void MapListModel::setTips(MapTips* tips)
{
    if (m_tips)
        disconnect(m_tips, nullptr, this, nullptr);
    m_tips = tips;
    m_waiting.clear();
    if (m_tips)
        connect(m_tips, &MapTips::ready, this, &MapListModel::mapRead);
}

QString MapListModel::tipAt(int row)
{
    if (row < 0 || row >= count())
        return {};
    const std::string path = at(row);
    if (!m_tips)
        return pathTip(path, {});
    const QString before = m_tips->knownText(path);
    const std::optional<MapTips::Tip> tip = m_tips->tipFor(path);
    if ((tip ? tip->text : QString()) != before)
        emit dataChanged(index(row), index(row), {Qt::AccessibleDescriptionRole});
    if (!tip && m_tips->isReading(path)) {
        m_waiting[path] = row;
        return {};
    }
    return pathTip(path, tip ? tip->html : QString());
}

void MapListModel::mapRead(const std::string& path)
{
    const auto waiting = m_waiting.find(path);
    if (waiting == m_waiting.end())
        return;
    const int row = waiting->second;
    m_waiting.erase(waiting);
    // The list may have been scanned again meanwhile.
    if (row >= count() || at(row) != path)
        return;
    emit dataChanged(index(row), index(row), {Qt::AccessibleDescriptionRole});
    emit tipReady(row);
}

void MapListModel::clear()
{
    m_waiting.clear();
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
