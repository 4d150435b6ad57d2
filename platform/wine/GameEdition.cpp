#include "platform/wine/GameEdition.h"

#include "base/Ascii.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/wine/WineLaunch.h"
#include "platform/wine/WinePrefix.h"

#include <string_view>

namespace zelvane {
namespace {

bool holds(const std::string& folder, const char* name)
{
    PosixFileSystem files;
    return !files.entryNamed(folder, name).empty();
}

bool isProgramFolderName(std::string_view name)
{
    return equalIgnoringAsciiCase(name, "x86") || equalIgnoringAsciiCase(name, "x86_64");
}

} // namespace

GameEdition editionOf(const std::string& folder)
{
    PosixFileSystem files;
    const std::string data = files.entryNamed(folder, "Data");
    const bool dataStore = !data.empty() && files.folderExists(folder + "/" + data);
    return holds(folder, ".build.info") || dataStore ? GameEdition::Later : GameEdition::Classic;
}

std::string installFolderOf(const std::string& folder)
{
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.ends_with('/'))
        trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos || slash == 0 ||
        !isProgramFolderName(std::string_view(trimmed).substr(slash + 1)))
        return folder;
    const std::string parent = trimmed.substr(0, slash);
    return editionOf(parent) == GameEdition::Later ? parent : folder;
}

std::vector<std::string> playerMapFoldersOf(const std::string& installFolder, const PrefixFolders& prefixes)
{
    if (installFolder.empty() || editionOf(installFolder) != GameEdition::Later)
        return {};
    // A folder in drive_c is held as a program there is.
    std::string prefix = prefixHolding(installFolder);
    if (prefix.empty() && prefixes)
        prefix = prefixWithDriveHolding(prefixes(), installFolder);
    const std::string documents = documentsFolderOf(prefix);
    if (documents.empty())
        return {};
    // Found as the game finds it, without regard to case, and only when it is there: the game makes it.
    PosixFileSystem files;
    std::string folder = documents;
    for (const char* part : {"StarCraft", "Maps"}) {
        const std::string name = files.entryNamed(folder, part);
        if (name.empty() || !files.folderExists(folder + "/" + name))
            return {};
        folder += "/" + name;
    }
    return {folder};
}

} // namespace zelvane
