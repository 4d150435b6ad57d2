#include "platform/winereg/WinePrefix.h"

#include "base/Ascii.h"
#include "platform/winereg/RegDisk.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/WineRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Where installers of the game record it, below the machine root; the second is where a 32-bit
// installer's writes land in a 64-bit prefix.
const char* const kGameKeys[] = {"Software\\Blizzard Entertainment\\Starcraft",
                                 "Software\\Wow6432Node\\Blizzard Entertainment\\Starcraft"};

bool isFolder(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && fs::is_directory(path, ignored);
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::string join(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The folder a dosdevices entry stands for, "c:" for instance; relative links are taken from dosdevices.
std::string driveFolder(const std::string& prefix, char letter)
{
    const char lower = asciiLower(letter);
    const fs::path entry = fs::path(prefix) / "dosdevices" / std::string{lower, ':'};
    std::error_code error;
    const fs::path target = fs::read_symlink(entry, error);
    if (error)
        return isFolder(entry.string()) ? entry.string() : std::string();
    std::string folder = (entry.parent_path() / target).lexically_normal().string();
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return isFolder(folder) ? folder : std::string();
}

// The entry of `folder` named `part`: the exact name when there is one, else the first, in name order, that
// differs from it in case only.
std::string entryIn(const std::string& folder, const std::string& part)
{
    if (exists(join(folder, part)))
        return join(folder, part);
    std::vector<std::string> matches;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (equalIgnoringAsciiCase(name, part))
            matches.push_back(std::move(name));
    }
    if (matches.empty())
        return {};
    return join(folder, *std::min_element(matches.begin(), matches.end()));
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The game folders the hive records, in the order of kGameKeys.
std::vector<std::string> recordedPaths(const reg::Hive& hive)
{
    std::vector<std::string> paths;
    for (const char* key : kGameKeys) {
        const reg::KeyValues values = hive.values(key);
        if (std::optional<std::string> text =
                values.contains("InstallPath") ? values.text("InstallPath") : std::nullopt)
            paths.push_back(std::move(*text));
    }
    return paths;
}

} // namespace

std::string defaultWinePrefix()
{
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix == '/')
        return prefix;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : join(home, ".wine");
}

std::string linuxPathInPrefix(const std::string& prefix, const std::string& windowsPath)
{
    if (prefix.empty() || windowsPath.size() < 2 || !isDriveLetter(windowsPath[0]) || windowsPath[1] != ':')
        return {};
    std::string path = driveFolder(prefix, windowsPath[0]);
    for (std::size_t start = 2; !path.empty() && start < windowsPath.size();) {
        const std::size_t end = std::min(windowsPath.find_first_of("\\/", start), windowsPath.size());
        if (end > start)
            path = entryIn(path, windowsPath.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

std::string installedGameFolder(const std::string& prefix)
{
    std::string content;
    if (prefix.empty() || reg::readWholeFile(join(prefix, "system.reg"), content) != reg::ReadResult::Read)
        return {};
    const std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content));
    if (!hive)
        return {};
    for (const std::string& recorded : recordedPaths(*hive))
        if (std::string folder = linuxPathInPrefix(prefix, recorded); isFolder(folder))
            return folder;
    return {};
}

WinePrefixLocator::WinePrefixLocator(std::string prefix) : m_prefix(std::move(prefix)) {}

std::string WinePrefixLocator::startFolder()
{
    try {
        const std::string game = installedGameFolder(m_prefix);
        if (!game.empty())
            return game;
        const std::string driveC = m_prefix.empty() ? std::string() : join(m_prefix, "drive_c");
        return isFolder(driveC) ? driveC : std::string();
    } catch (const std::exception&) {
        // Only a hint: a prefix that cannot be read is as good as none.
        return {};
    }
}

} // namespace zelvane
