#pragma once

#include <functional>
#include <string>

namespace zelvane {

// One entry of a folder listing; names are the file system's bytes.
struct DirEntry {
    std::string name;
    bool isFolder = false;
};

// The file operations the map catalogue needs. Paths are byte strings using "/".
class FileSystem {
public:
    FileSystem() = default;
    virtual ~FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Calls `visit` for each entry of `folder` except "." and ".." in listing order (folder links count as
    // folders); false when the folder cannot be listed.
    virtual bool listFolder(const std::string& folder, const std::function<void(const DirEntry&)>& visit) = 0;
    // An identity (device and inode) for a folder, so a walk can notice that it has come round again.
    virtual bool folderIdentity(const std::string& folder,
                                std::pair<unsigned long long, unsigned long long>& id) = 0;
    // True when `path` is an existing folder, also through a symbolic link.
    virtual bool folderExists(const std::string& path) = 0;
    // Creates the folder and every missing folder above it; true when it exists afterwards.
    virtual bool createFolders(const std::string& path) = 0;
    // Copies `from` over `to` through a temporary file beside `to`; never leaves a partial `to`.
    virtual bool copyFile(const std::string& from, const std::string& to) = 0;
};

} // namespace zelvane
