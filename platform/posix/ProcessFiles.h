#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace zelvane::posix {

// The file that process `pid` has mapped (a library it loaded) whose path ends in `suffix`, named so that
// this process can open it: through the process's own root, which is another tree when it runs in a
// container. Empty when it has none, or when the process is not ours to look into.
std::string mappedFileOf(pid_t pid, std::string_view suffix);

// The path of a line of /proc/PID/maps ("start-end perms offset dev inode   path"); empty for an anonymous
// mapping.
std::string_view pathOfMapping(std::string_view line);

} // namespace zelvane::posix
