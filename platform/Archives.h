#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zelvane {

// Files inside the game's archives (maps, and the game's own data files), which are MPQ archives.
class Archives {
public:
    Archives() = default;
    virtual ~Archives() = default;
    Archives(const Archives&) = delete;
    Archives& operator=(const Archives&) = delete;

    // The files `names` ("folder\file") of the archive at `path`, opened read-only, each in full or nothing
    // when it is missing, unreadable or larger than `limit` bytes; all nothing when the archive cannot be
    // opened. Never throws, whatever the archive holds.
    virtual std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) = 0;
    // Called from another thread: the readFiles under way, if any, ends at once with its files missing.
    virtual void interrupt() {}
};

} // namespace zelvane
