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
struct FolderMaps {
    std::string folder;
    std::string names;
    std::vector<std::uint32_t> ends; // where each name ends in `names`

    std::size_t size() const { return ends.size(); }
    void add(std::string_view name)
    {
        names += name;
        ends.push_back(static_cast<std::uint32_t>(names.size()));
    }
    // The name at `index` (< size()).
    std::string_view name(std::size_t index) const
    {
        const std::size_t start = index == 0 ? 0 : ends[index - 1];
        return std::string_view(names).substr(start, ends[index] - start);
    }
    // The full path of the map at `index` (< size()).
    std::string path(std::size_t index) const
    {
        const std::string_view file = name(index);
        std::string path;
        path.reserve(folder.size() + file.size());
        path += folder;
        path += file;
        return path;
    }
};

} // namespace zelvane
