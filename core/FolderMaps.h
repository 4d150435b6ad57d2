#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// The maps found in one folder: the folder's path (ending in "/") and the file names, end to end in one
// buffer. A scan hands each folder's maps on in one piece, and the map list keeps that piece as it is: no
// heap block per map, and no copy of the names on their way into the list.
class FolderMaps {
public:
    std::string folder;

    std::size_t size() const { return m_shortEnds.size() + m_longEnds.size(); }
    void add(std::string_view name);
    // Forgets the names and keeps the buffers, for the next folder.
    void clear();
    // The same maps in buffers of exactly their size, for a list that keeps them.
    FolderMaps exactCopy() const;
    // The name at `index` (< size()).
    std::string_view name(std::size_t index) const
    {
        const std::size_t start = index == 0 ? 0 : end(index - 1);
        return std::string_view(m_names).substr(start, end(index) - start);
    }
    // The full path of the map at `index` (< size()).
    std::string path(std::size_t index) const;

private:
    std::size_t end(std::size_t index) const
    {
        return m_longEnds.empty() ? m_shortEnds[index] : m_longEnds[index];
    }

    std::string m_names;
    // Where each name ends in `m_names`: in two bytes while the names take less than 64 KiB, as in almost
    // every folder (about 2,700 names), in four past that; a list's ends were a sixth of its memory.
    std::vector<std::uint16_t> m_shortEnds;
    std::vector<std::uint32_t> m_longEnds;
};

} // namespace zelvane
