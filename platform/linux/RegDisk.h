#pragma once

#include <string>

namespace zelvane::reg {

enum class ReadResult { Read, Missing, Failed };

// The whole content of a regular file.
ReadResult readWholeFile(const std::string& path, std::string& content);
// True when we may replace the existing file `path` that lives in `folder`: the file and the folder are
// both writable.
bool mayReplace(const std::string& path, const std::string& folder);
// Creates `folder` and every missing folder above it, readable by the owner only.
bool createPrivateFolders(const std::string& folder);
// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
// reader sees the old file or the new one and never a part. The file keeps its permissions.
bool replaceFile(const std::string& path, const std::string& content);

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
