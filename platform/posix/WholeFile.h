#pragma once

#include <string>
#include <string_view>

namespace zelvane::posix {

// Reads from `fd` until end of file, appending to `content`; false on a read error.
bool readAll(int fd, std::string& content);
// Writes all of `bytes` to `fd`, however many calls it takes; false on a write error.
bool writeAll(int fd, std::string_view bytes);
// Copies what is left of `from` to `to`; false on a read or write error.
bool copyAll(int from, int to);
// Flushes the folder's own entries to disk: a rename is durable only once the folder that holds the name is.
void flushFolder(const std::string& folder);

} // namespace zelvane::posix
