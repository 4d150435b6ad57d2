#pragma once

#include <string>

namespace zelvane::posix {

// True when a file system is mounted on `folder` or on any folder below it, as the process's mount table
// lists them; true as well when that cannot be told (no table, a folder that cannot be resolved), so that a
// caller about to move the folder leaves it where it is.
bool holdsMount(const std::string& folder);

} // namespace zelvane::posix
