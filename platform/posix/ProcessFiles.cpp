#include "platform/posix/ProcessFiles.h"

#include "platform/posix/WholeFile.h"

namespace zelvane::posix {
namespace {

// A large program maps a few thousand files; anything beyond this is not a list of mappings.
constexpr std::size_t MapsLimit = 16 * 1024 * 1024;

constexpr std::string_view Blanks = " \t";

} // namespace

std::string_view pathOfMapping(std::string_view line)
{
    // Five fields, then the path, which may hold blanks of its own.
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field) {
        at = line.find_first_not_of(Blanks, at);
        if (at == std::string_view::npos)
            return {};
        at = line.find_first_of(Blanks, at);
        if (at == std::string_view::npos)
            return {};
    }
    at = line.find_first_not_of(Blanks, at);
    if (at == std::string_view::npos || line[at] != '/')
        return {}; // anonymous, or a kernel one such as [heap]
    return line.substr(at);
}

std::string mappedFileOf(pid_t pid, std::string_view suffix)
{
    const std::string process = "/proc/" + std::to_string(pid);
    std::string maps;
    if (pid <= 0 || readWholeFile(process + "/maps", maps, MapsLimit) != ReadResult::Read)
        return {};
    for (std::size_t start = 0; start < maps.size();) {
        std::size_t end = maps.find('\n', start);
        if (end == std::string::npos)
            end = maps.size();
        const std::string_view path = pathOfMapping(std::string_view(maps).substr(start, end - start));
        if (path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix)
            return process + "/root" + std::string(path);
        start = end + 1;
    }
    return {};
}

} // namespace zelvane::posix
