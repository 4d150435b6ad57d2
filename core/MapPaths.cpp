#include "core/MapPaths.h"

#include <algorithm>
#include <stdexcept>

namespace zelvane {
namespace {

constexpr std::size_t kNameBlock = 256 * 1024;
constexpr std::size_t kEntryBlock = 16 * 1024;

} // namespace

void MapPaths::clear()
{
    // Given back, not only emptied: the list may have held a million paths.
    m_folders = {};
    m_names = {};
    m_entries = {};
    m_size = 0;
}

void MapPaths::append(std::string_view path)
{
    // Most paths are in the folder of the one before: a forward search for "/" (memchr underneath) past
    // that folder settles it, where a byte-by-byte backward search would cost more than the rest.
    std::string_view folder;
    if (!m_folders.empty() && path.substr(0, m_folders.back().size()) == m_folders.back() &&
        path.find('/', m_folders.back().size()) == std::string_view::npos) {
        folder = m_folders.back();
    } else {
        const auto slash = path.rfind('/');
        folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
        m_folders.emplace_back(folder);
    }
    const std::string_view name = path.substr(folder.size());
    if (m_names.empty() || m_names.back().capacity() - m_names.back().size() < name.size()) {
        m_names.emplace_back();
        m_names.back().reserve(std::max(kNameBlock, name.size()));
    }
    if (m_size % kEntryBlock == 0) {
        m_entries.emplace_back();
        m_entries.back().reserve(kEntryBlock);
    }
    m_entries.back().push_back(
        {static_cast<std::uint32_t>(m_folders.size() - 1), static_cast<std::uint32_t>(m_names.size() - 1),
         static_cast<std::uint32_t>(m_names.back().size()), static_cast<std::uint32_t>(name.size())});
    m_names.back().append(name);
    ++m_size;
}

std::string MapPaths::at(std::size_t index) const
{
    if (index >= m_size)
        throw std::out_of_range("MapPaths::at");
    const Entry& item = m_entries[index / kEntryBlock][index % kEntryBlock];
    std::string path;
    path.reserve(m_folders[item.folder].size() + item.length);
    path += m_folders[item.folder];
    path.append(m_names[item.block], item.offset, item.length);
    return path;
}

} // namespace zelvane
