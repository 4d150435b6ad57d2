#include "platform/wine/WinePrefix.h"

#include "base/Ascii.h"
#include "base/WineName.h"
#include "platform/posix/HomeFolder.h"
#include "platform/posix/WholeFile.h"
#include "platform/wine/ProductDb.h"
#include "platform/winereg/RegHive.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Where the game's installers record it, below the machine root, in the order they are believed: the game's
// own key, then the key of the list of installed programs that Battle.net writes for the later edition.
// Each in both views: Wow6432Node is where a 32-bit installer's writes land in a 64-bit prefix.
struct GameRecord {
    const char* key;
    const char* value;
};
const GameRecord kGameRecords[] = {
    {"Software\\Blizzard Entertainment\\Starcraft", "InstallPath"},
    {"Software\\Wow6432Node\\Blizzard Entertainment\\Starcraft", "InstallPath"},
    {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\StarCraft", "InstallLocation"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\StarCraft", "InstallLocation"},
};

// The user's registry key of the shell's folders, and how much of that registry is read at most.
const char* const kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::size_t kUserRegistryLimit = 64 << 20;

// Battle.net's record of its installs, and the game's product code there.
const char* const kProductDb = "C:\\ProgramData\\Battle.net\\Agent\\product.db";
const char* const kGameProduct = "s1";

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

// The entry of `folder` named `part`, found as Windows finds it (see WineNameMatch); empty when none is.
std::string entryIn(const std::string& folder, const std::string& part)
{
    if (exists(join(folder, part)))
        return join(folder, part);
    WineNameMatch match(part);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        match.offer(it->path().filename().string());
    return match.found().empty() ? std::string() : join(folder, match.found());
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the registry file may hold one of kGameRecords: a section whose name ends in the game's. A prefix's
// system.reg runs to megabytes, and most prefixes hold other games: those are passed over unparsed, read
// through a small buffer.
bool mayHoldGameKey(const std::string& registryFile)
{
    constexpr std::string_view kEnd = "\\\\starcraft]";
    return posix::findInFile(registryFile, kEnd.size() - 1, [&](std::string_view text) {
        // Every section has its "]": the last letter is looked at first, as most sections end otherwise.
        for (std::size_t at = text.find(']', kEnd.size() - 1); at != std::string_view::npos;
             at = text.find(']', at + 1))
            if (asciiLower(text[at - 1]) == 't' &&
                equalIgnoringAsciiCase(text.substr(at + 1 - kEnd.size(), kEnd.size()), kEnd))
                return true;
        return false;
    });
}

// The game folders the hive records, in the order of kGameRecords.
std::vector<std::string> recordedPaths(const reg::Hive& hive)
{
    std::vector<std::string> paths;
    for (const auto& [key, value] : kGameRecords) {
        const reg::KeyValues values = hive.values(key);
        if (std::optional<std::string> text = values.contains(value) ? values.text(value) : std::nullopt)
            paths.push_back(std::move(*text));
    }
    return paths;
}

// The game folders that the registry file records; none when it records none or cannot be read.
std::vector<std::string> recordedIn(const std::string& registryFile)
{
    std::string content;
    if (!mayHoldGameKey(registryFile) ||
        posix::readWholeFile(registryFile, content) != posix::ReadResult::Read)
        return {};
    const std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content));
    return hive ? recordedPaths(*hive) : std::vector<std::string>();
}

// What Battle.net's product.db records of the game; empty when it records nothing or there is none.
std::string battleNetRecord(const std::string& prefix)
{
    const std::string file = linuxPathInPrefix(prefix, kProductDb);
    return file.empty() ? std::string() : productInstallPathIn(file, kGameProduct).value_or(std::string());
}

// The first of the recorded game folders that exists: Battle.net's before the registry's, as Battle.net
// installs and updates the later edition and keeps its record current, while the registry's may be left
// from an older install.
std::string firstFolder(const std::string& prefix, const std::string& battleNet,
                        const std::vector<std::string>& recorded)
{
    if (std::string folder = linuxPathInPrefix(prefix, battleNet); isFolder(folder))
        return folder;
    for (const std::string& path : recorded)
        if (std::string folder = linuxPathInPrefix(prefix, path); isFolder(folder))
            return folder;
    return {};
}

// A game folder found in a prefix, with the time it was last changed.
struct Candidate {
    std::string folder;
    std::timespec changed{};
};

bool operator>(const std::timespec& a, const std::timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool operator==(const std::timespec& a, const std::timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

using Recorded = WinePrefixLocator::Recorded;

// What the prefix's registry records: `known` when the file is still the one it was read from, else read
// afresh.
Recorded recordedNow(const std::string& prefix, const Recorded* known)
{
    const std::string registryFile = join(prefix, "system.reg");
    struct stat info {};
    if (::stat(registryFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    if (known && known->device == info.st_dev && known->inode == info.st_ino && known->size == info.st_size &&
        known->changed == info.st_mtim)
        return *known;
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, recordedIn(registryFile), {}};
}

// The game in `prefix` from what its registry records; nothing when there is none.
std::optional<Candidate> gameIn(const std::string& prefix, const Recorded& recorded)
{
    std::string folder = firstFolder(prefix, recorded.battleNet, recorded.paths);
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0)
        return std::nullopt;
    return Candidate{std::move(folder), info.st_mtim};
}

// What the registry of each of `prefixes` records, in their order. A few threads read them at once: a home
// may hold hundreds of prefixes, and their registries run to megabytes each.
std::vector<Recorded> recordedIn(const std::vector<std::string>& prefixes,
                                 const std::vector<const Recorded*>& known)
{
    std::vector<Recorded> recorded(prefixes.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < prefixes.size();) {
            try {
                if (prefixes[i].empty())
                    continue;
                recorded[i] = recordedNow(prefixes[i], known[i]);
                // A few kilobytes: read each time rather than kept.
                recorded[i].battleNet = battleNetRecord(prefixes[i]);
            } catch (const std::exception&) {
                recorded[i] = {}; // a prefix that cannot be read holds nothing
            }
        }
    };
    const std::size_t helpers = std::min<std::size_t>(
        {std::max(std::thread::hardware_concurrency(), 1u) - 1, 3, prefixes.size() / 16});
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::jthread& thread : threads)
        thread.join();
    return recorded;
}

} // namespace

WineHome WineHome::ofThisUser()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {homeFolder(), variable("WINEPREFIX"), variable("XDG_CONFIG_HOME"), variable("XDG_DATA_HOME")};
}

std::vector<std::string> WineHome::ownPrefixes() const
{
    std::vector<std::string> prefixes;
    // Wine refuses a relative WINEPREFIX.
    if (winePrefixVariable.starts_with('/'))
        prefixes.push_back(winePrefixVariable);
    if (!home.empty())
        prefixes.push_back(join(home, ".wine"));
    return prefixes;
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

std::string prefixWithDriveHolding(const std::vector<std::string>& prefixes, const std::string& path)
{
    // The drive nearest to the path wins; Wine gives every prefix Z: for the whole file system, which tells
    // none apart.
    const std::string wanted = fs::path(path).lexically_normal().string();
    std::string found;
    std::size_t nearest = 0;
    for (const std::string& prefix : prefixes)
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (const std::string drive = driveFolder(prefix, letter);
                drive.size() > nearest && drive != "/" &&
                (wanted == drive || wanted.starts_with(drive + "/"))) {
                found = prefix;
                nearest = drive.size();
            }
    return found;
}

std::string documentsFolderOf(const std::string& prefix)
{
    std::string content;
    // The user's registry is some hundreds of kilobytes.
    if (prefix.empty() || posix::readWholeFile(join(prefix, "user.reg"), content, kUserRegistryLimit) !=
                              posix::ReadResult::Read)
        return {};
    const std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content));
    const std::optional<std::string> personal =
        hive ? hive->values(kShellFolders).text("Personal") : std::nullopt;
    std::string folder = personal ? linuxPathInPrefix(prefix, *personal) : std::string();
    return isFolder(folder) ? folder : std::string();
}

WinePrefixLocator::WinePrefixLocator(std::string prefix)
    : m_prefixes([prefix = std::move(prefix)] { return std::vector<std::string>{prefix}; })
{
}

WinePrefixLocator::WinePrefixLocator(Prefixes prefixes) : m_prefixes(std::move(prefixes)) {}

std::string WinePrefixLocator::startFolder()
{
    try {
        const std::vector<std::string> prefixes = m_prefixes();
        std::vector<const Recorded*> known;
        for (const std::string& prefix : prefixes) {
            const auto found = m_recorded.find(prefix);
            known.push_back(found == m_recorded.end() ? nullptr : &found->second);
        }
        std::vector<Recorded> recorded = recordedIn(prefixes, known);
        std::optional<Candidate> newest;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            if (std::optional<Candidate> game = gameIn(prefixes[i], recorded[i]);
                game && (!newest || game->changed > newest->changed))
                newest = std::move(game);
        // Only the prefixes there now are kept: launchers make and remove them.
        std::map<std::string, Recorded> kept;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            kept.emplace(prefixes[i], std::move(recorded[i]));
        m_recorded = std::move(kept);
        if (newest)
            return newest->folder;
        for (const std::string& prefix : prefixes)
            if (std::string driveC = prefix.empty() ? std::string() : join(prefix, "drive_c");
                isFolder(driveC))
                return driveC;
    } catch (const std::exception&) {
        // Only a hint: prefixes that cannot be read are as good as none.
    }
    return {};
}

} // namespace zelvane
