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

std::string gameMapsFolder(const std::string& scDir)
{
    return scDir + "/maps/";
}

std::string collectionFolder(const std::string& scDir)
{
    return gameMapsFolder(scDir) + "Zelvane";
}

} // namespace zelvane
