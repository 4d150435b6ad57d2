#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zelvane::posix {

// Starts `command` (an absolute program path, then its arguments, each passed as the file system's bytes,
// whatever their encoding) in `workingFolder`, with this process's environment and `environment` on top,
// in a session of its own and not waited for. True when the program was executed: a program that cannot
// be (missing, not executable, the folder gone) gives false.
bool startDetached(const std::vector<std::string>& command, const std::string& workingFolder,
                   const std::vector<std::pair<std::string, std::string>>& environment);

} // namespace zelvane::posix
