#include "platform/wine/LauncherPrefixes.h"

#include <utility>

#include <sys/stat.h>

namespace zelvane {
namespace {

bool sameFolder(const struct stat& a, const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == a.st_dev && info.st_ino == a.st_ino;
}

} // namespace

std::vector<LauncherPrefix> launcherPrefixesOf(const WineHome& home)
{
    PrefixList list;
    for (const std::string& prefix : home.ownPrefixes())
        list.add(prefix);
    if (home.home.empty())
        return list.take();
    for (const LauncherModule* launcher : launcherModules())
        launcher->addPrefixes(list, home);
    return list.take();
}

std::vector<std::string> winePrefixesOf(const WineHome& home)
{
    std::vector<std::string> folders;
    for (LauncherPrefix& entry : launcherPrefixesOf(home))
        folders.push_back(std::move(entry.prefix));
    return folders;
}

LauncherPrefix launcherPrefixFor(const WineHome& home, const std::string& prefix)
{
    struct stat wanted {};
    LauncherPrefix none{prefix, nullptr, Packaging::Native, {}, false, {}, {}};
    if (prefix.empty() || ::stat(prefix.c_str(), &wanted) != 0 || !S_ISDIR(wanted.st_mode))
        return none;
    for (LauncherPrefix& entry : launcherPrefixesOf(home))
        if (sameFolder(wanted, entry.prefix))
            return std::move(entry);
    return none;
}

} // namespace zelvane
