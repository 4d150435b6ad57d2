#pragma once

#include "core/FolderMaps.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zelvane {

// The paths of a map list, kept as the folders' maps came: each folder's path once and its names end to
// end. A list of 100,000 maps takes a few megabytes rather than a heap block per path, and filling it
// copies nothing: each folder's buffers are taken over as they are.
class MapPaths {
public:
    void clear();
    // Appends the folder's maps at the end, taking over their buffers.
    void append(FolderMaps&& maps);
    std::size_t size() const { return m_size; }
    // The path at `index`; throws std::out_of_range past the end.
    std::string at(std::size_t index) const;

private:
    std::vector<FolderMaps> m_folders;
    std::vector<std::size_t> m_firstIndex; // the list index of each folder's first map
    std::size_t m_size = 0;
};

} // namespace zelvane
