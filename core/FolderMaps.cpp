#include "core/FolderMaps.h"

#include <limits>

namespace zelvane {

void FolderMaps::add(std::string_view name)
{
    m_names += name;
    if (m_longEnds.empty() && m_names.size() <= std::numeric_limits<std::uint16_t>::max()) {
        m_shortEnds.push_back(static_cast<std::uint16_t>(m_names.size()));
        return;
    }
    if (m_longEnds.empty()) {
        m_longEnds.assign(m_shortEnds.begin(), m_shortEnds.end());
        m_shortEnds = {};
    }
    m_longEnds.push_back(static_cast<std::uint32_t>(m_names.size()));
}

void FolderMaps::clear()
{
    m_names.clear();
    m_shortEnds.clear();
    m_longEnds.clear();
}

FolderMaps FolderMaps::exactCopy() const
{
    FolderMaps copy;
    copy.folder = folder;
    copy.m_names = std::string(m_names);
    copy.m_shortEnds = std::vector<std::uint16_t>(m_shortEnds);
    copy.m_longEnds = std::vector<std::uint32_t>(m_longEnds);
    return copy;
}

std::string FolderMaps::path(std::size_t index) const
{
    const std::string_view file = name(index);
    std::string path;
    path.reserve(folder.size() + file.size());
    path += folder;
    path += file;
    return path;
}

} // namespace zelvane
