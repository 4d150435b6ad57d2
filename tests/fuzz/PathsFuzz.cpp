// The path helpers on any bytes: the file name holds no "/", and the folder part and the file name put
// together give the path back.
#include "core/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view path(reinterpret_cast<const char*>(data), size);
    std::string file = zelvane::fileNamePart(path);
    std::string folder = zelvane::folderPart(path);
    if (file.find('/') != std::string::npos || !path.ends_with(file) || !path.starts_with(folder))
        std::abort();
    if (path.find('/') == std::string_view::npos) {
        if (!folder.empty() || file != path)
            std::abort();
        return 0;
    }
    // The folder keeps its final "/" only where that "/" is the root: at the start or after another "/".
    bool keptSlash = folder.ends_with('/') && (folder.size() == 1 || folder[folder.size() - 2] == '/');
    if ((keptSlash ? folder + file : folder + "/" + file) != path)
        std::abort();
    return 0;
}
