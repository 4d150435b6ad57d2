#pragma once

#include "platform/FileSystem.h"

namespace zelvane {

// The file system through POSIX calls, on the bytes of each name.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<Folder> openFolder(const std::string& path) override;
    std::string entryNamed(const std::string& folder, const std::string& name) override;
    bool folderExists(const std::string& path) override;
    bool createFolders(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to) override;
};

} // namespace zelvane
