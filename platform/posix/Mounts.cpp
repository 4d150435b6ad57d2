#include "platform/posix/Mounts.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace zelvane::posix {
namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The table writes a blank, a tab, a line end and a backslash in a path as \040, \011, \012 and \134.
std::string unescaped(const std::string& field)
{
    std::string path;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

// The mount point of one line of /proc/self/mountinfo: its fifth field.
std::string mountPointOf(const std::string& line)
{
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5 && fields >> field; ++i) {
    }
    return unescaped(field);
}

} // namespace

bool holdsMount(const std::string& folder)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    std::ifstream table("/proc/self/mountinfo");
    if (!resolved || !table)
        return true;
    const std::string root(resolved.get());
    const std::string below = root == "/" ? root : root + "/";
    for (std::string line; std::getline(table, line);) {
        const std::string point = mountPointOf(line);
        if (point == root || point.starts_with(below))
            return true;
    }
    return false;
}

} // namespace zelvane::posix
