#pragma once

#include "platform/FileSystem.h"

namespace zelvane {

// The file system through POSIX calls, on the bytes of each name.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<Folder> openFolder(const std::string& path) override;
    std::string entryNamed(const std::string& folder, const std::string& name) override;
    bool folderExists(const std::string& path) override;
    Result createFolders(const std::string& path) override;
    Result stageCopy(const std::string& from, const std::string& folder, std::string& staged) override;
    Result placeStaged(const std::string& staged, const std::string& to) override;
    void discardStaged(const std::string& staged) override;
};

} // namespace zelvane
