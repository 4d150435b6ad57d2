#pragma once

#include <memory>
#include <string>

#include <sys/stat.h>

namespace zelvane::reg {

enum class ReadResult { Read, Missing, Failed };

// One version of a file as it was read. The file stays open while the version is kept, so its inode number
// cannot pass to another file meanwhile.
class FileVersion final {
public:
    // A version never current: what was read must be read again.
    FileVersion() = default;
    // The version "no such file".
    static FileVersion missing();
    // The file open on `fd`, which the version takes over; `seen` is its state before it was read.
    FileVersion(int fd, const struct stat& seen);

    // True when `path` names this version still: the same file, unchanged since. A file changed in the
    // clock tick it was seen in never counts as unchanged, as a second change in that tick could leave its
    // times as they were.
    bool isCurrent(const std::string& path) const;

private:
    enum class Kind { Unknown, Missing, File };
    Kind m_kind = Kind::Unknown;
    std::shared_ptr<const int> m_fd;
    struct stat m_info {};
    bool m_settled = false; // unchanged while read, and last changed well before
};

// The whole content of a regular file. Anything else (a named pipe, a device, a folder) fails at once
// rather than blocking. `version`, when given, receives the version read.
ReadResult readWholeFile(const std::string& path, std::string& content, FileVersion* version = nullptr);
// True when we may replace the existing file `path` (or the file its link names): the file and its folder
// are both writable.
bool mayReplace(const std::string& path);
// Creates `folder` and every missing folder above it, readable by the owner only.
bool createPrivateFolders(const std::string& folder);
// Writes `content` to a temporary file beside `path` (beside the file it links to, when it is a link),
// flushes it to disk and renames it over that file, so a reader sees the old file or the new one and never
// a part. The file keeps its permissions.
bool replaceFile(const std::string& path, const std::string& content);
// Removes the temporary files that replaceFile left beside `path` when it was killed: only files that carry
// our mark, are ours and that no writer holds. Only call it with every writer of `path` shut out by the
// lock. Nothing else beside the file is touched.
void removeStaleTemporaries(const std::string& path);

// An exclusive advisory lock on a lock file, held until destroyed.
class FileLock final {
public:
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace zelvane::reg
