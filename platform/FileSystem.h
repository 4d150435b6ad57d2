#pragma once

#include "platform/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zelvane {

// One entry of a folder listing; names are the file system's bytes.
struct DirEntry {
    std::string name;
    bool isFolder = false;
};

// A folder's identity: its device and inode, the same by every path that reaches it.
using FolderId = std::pair<unsigned long long, unsigned long long>;

// An open folder. Its subfolders are opened relative to it, so a walk goes to any depth whatever the
// length of the paths. Closed when destroyed.
class Folder {
public:
    Folder() = default;
    virtual ~Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The folder's identity, so that a walk can enter each folder once.
    virtual FolderId id() const = 0;
    // Calls `visit` for each entry except "." and ".." in listing order (folder links count as folders);
    // false when the folder cannot be listed.
    virtual bool list(const std::function<void(const DirEntry&)>& visit) = 0;
    // The subfolder `name`, also through a link; nullptr when it cannot be opened.
    virtual std::unique_ptr<Folder> openSubfolder(const std::string& name) = 0;
};

// The file operations the map catalogue needs. Paths are byte strings using "/".
class FileSystem {
public:
    FileSystem() = default;
    virtual ~FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The folder `path`, also through a link; nullptr when it cannot be opened.
    virtual std::unique_ptr<Folder> openFolder(const std::string& path) = 0;
    // The name of the entry of `folder` that Windows programs (the game under Wine) open for `name`: `name`
    // itself when it exists, else the first in name order that differs from it only in ASCII case; empty
    // when there is none or `folder` cannot be listed.
    virtual std::string entryNamed(const std::string& folder, const std::string& name) = 0;
    // True when `path` is an existing folder, also through a symbolic link.
    virtual bool folderExists(const std::string& path) = 0;
    // Creates the folder and every missing folder above it; ok when it exists afterwards.
    virtual Result createFolders(const std::string& path) = 0;
    // Copies the regular file `from` into a new hidden file of ours in `folder`, complete and flushed to
    // disk, whose path `staged` receives. Anything but a regular file (a named pipe, a device) fails at once
    // rather than blocking. Nothing is left behind when it fails.
    virtual Result stageCopy(const std::string& from, const std::string& folder, std::string& staged) = 0;
    // Renames the staged copy to `to`, on the same file system, over a file of that name if there is one.
    virtual Result placeStaged(const std::string& staged, const std::string& to) = 0;
    // Removes a staged copy that will not be placed.
    virtual void discardStaged(const std::string& staged) = 0;
};

} // namespace zelvane
