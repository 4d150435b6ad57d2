#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// The paths of a map list, kept compactly: a run of paths in one folder keeps that folder's text once, and
// the file names sit end to end in large blocks. A list of 100,000 maps takes a few megabytes rather than
// a heap block per path, and as it grows nothing already stored is copied again: filling it touches each
// byte once, where a growing array would copy (and fault in) the whole list at every doubling.
class MapPaths {
public:
    void clear();
    // Appends `path` (bytes, "/" between folders) at the end.
    void append(std::string_view path);
    std::size_t size() const { return m_size; }
    // The path at `index`; throws std::out_of_range past the end.
    std::string at(std::size_t index) const;

private:
    struct Entry {
        std::uint32_t folder; // in m_folders
        std::uint32_t block;  // in m_names
        std::uint32_t offset; // in that block
        std::uint32_t length;
    };

    std::vector<std::string> m_folders;
    std::vector<std::string> m_names;          // blocks that are never reallocated once started
    std::vector<std::vector<Entry>> m_entries; // likewise
    std::size_t m_size = 0;
};

} // namespace zelvane
