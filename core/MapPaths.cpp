#include "core/MapPaths.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zelvane {

void MapPaths::clear()
{
    // Given back, not only emptied: the list may have held a million paths.
    m_folders = {};
    m_firstIndex = {};
    m_size = 0;
}

void MapPaths::append(FolderMaps&& maps)
{
    if (maps.size() == 0)
        return;
    m_firstIndex.push_back(m_size);
    m_size += maps.size();
    m_folders.push_back(std::move(maps));
}

std::string MapPaths::at(std::size_t index) const
{
    if (index >= m_size)
        throw std::out_of_range("MapPaths::at");
    const auto after = std::upper_bound(m_firstIndex.begin(), m_firstIndex.end(), index);
    const auto folder = static_cast<std::size_t>(after - m_firstIndex.begin()) - 1;
    return m_folders[folder].path(index - m_firstIndex[folder]);
}

} // namespace zelvane
