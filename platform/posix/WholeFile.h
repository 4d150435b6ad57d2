#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace zelvane::posix {

enum class ReadResult { Read, Missing, Failed };

// The whole content of a regular file. Anything else (a named pipe, a device, a folder) fails at once
// rather than blocking, and so does a file of more than `limit` bytes.
ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t limit = SIZE_MAX);
// Creates `folder` and every missing folder above it with `mode`; false, with errno set, when one cannot be.
bool createFolders(const std::string& folder, mode_t mode);

// Reads from `fd` until end of file, appending to `content`; false on a read error.
bool readAll(int fd, std::string& content);
// Writes all of `bytes` to `fd`, however many calls it takes; false on a write error.
bool writeAll(int fd, std::string_view bytes);
// Copies what is left of `from` to `to`; false on a read or write error.
bool copyAll(int from, int to);
// Flushes the folder's own entries to disk: a rename is durable only once the folder that holds the name is.
void flushFolder(const std::string& folder);

// Whether `found` says yes to a piece of the regular file `path`. The file is read through one small buffer,
// each piece handed over with the last `overlap` bytes (at most 4 KiB) of the one before in front of it, so
// that a large file costs no memory and a text across two pieces is still seen. False for anything but a
// regular file, and on a read error.
bool findInFile(const std::string& path, std::size_t overlap,
                const std::function<bool(std::string_view)>& found);

} // namespace zelvane::posix
