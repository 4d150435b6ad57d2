#pragma once

#include "platform/FileSystem.h"

namespace zelvane {

// The file system through POSIX calls, on the bytes of each name.
class PosixFileSystem final : public FileSystem {
public:
    bool listFolder(const std::string& folder, const std::function<void(const DirEntry&)>& visit) override;
    bool folderIdentity(const std::string& folder,
                        std::pair<unsigned long long, unsigned long long>& id) override;
    bool folderExists(const std::string& path) override;
    bool createFolders(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to) override;
};

} // namespace zelvane
