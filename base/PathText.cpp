#include "base/PathText.h"

namespace zelvane {

std::string parentFolder(std::string_view path)
{
    auto slash = path.find_last_not_of('/');
    slash = slash == std::string_view::npos ? std::string_view::npos : path.rfind('/', slash);
    if (slash == std::string_view::npos)
        return ".";
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

} // namespace zelvane
