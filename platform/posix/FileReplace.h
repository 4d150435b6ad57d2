#pragma once

#include <chrono>
#include <functional>
#include <string>

// Replacing a file whole, so that a reader sees the old file or the new one and never a part.
namespace zelvane::posix {

// True when we may replace the existing file `path` (or the file its link names): the file and its folder
// are both writable.
bool mayReplace(const std::string& path);
// Has `fill` write the new content to a temporary file beside `path` (beside the file it links to, when it
// is a link), flushes it to disk and renames it over that file. The file keeps its permissions, and its owner
// and group as far as the process may give them; a new one is private. False, with nothing replaced, when
// `fill` or any step fails.
bool replaceFile(const std::string& path, const std::function<bool(int fd)>& fill);
// Removes the temporary files that replaceFile left beside `path` when it was killed: only files that carry
// our mark, are ours and that no writer holds. Only call it with every writer of `path` shut out by the
// lock. Nothing else beside the file is touched.
void removeStaleTemporaries(const std::string& path);

// An exclusive advisory lock on a lock file, held until destroyed. Another holder is waited for `patience`
// at most.
class FileLock final {
public:
    FileLock(const std::string& lockPath, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }
    // Not held because another holder kept it all that time; otherwise errno says why it is not held.
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

} // namespace zelvane::posix
