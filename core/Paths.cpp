#include "core/Paths.h"

namespace zelvane {

std::string fileNamePart(std::string_view path)
{
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderPart(std::string_view path)
{
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // "/x" and "//x" keep their separator: it is the root, not the end of a folder name.
    bool keepSlash = slash == 0 || path[slash - 1] == '/';
    return std::string(path.substr(0, keepSlash ? slash + 1 : slash));
}

namespace {

// `folder`'s entry `name` by its real name when it has one in any case; spelled as asked when not, so
// that it is made with that spelling.
std::string entryAsFound(FileSystem& fileSystem, const std::string& folder, const std::string& name)
{
    std::string found = fileSystem.entryNamed(folder, name);
    return folder + "/" + (found.empty() ? name : found);
}

} // namespace

std::string gameMapsFolder(FileSystem& fileSystem, const std::string& scDir)
{
    return entryAsFound(fileSystem, scDir, "maps") + "/";
}

std::string collectionFolder(FileSystem& fileSystem, const std::string& scDir)
{
    std::string maps = gameMapsFolder(fileSystem, scDir);
    maps.pop_back();
    return entryAsFound(fileSystem, maps, "Zelvane");
}

} // namespace zelvane
