#include "platform/winereg/WinePrefix.h"

#include "base/Ascii.h"
#include "base/WineName.h"
#include "platform/posix/WholeFile.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/WineRegistry.h"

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

// Whether the registry file may hold one of kGameKeys: a section whose name ends in the game's. A prefix's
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

// A game folder found in a prefix, with the time it was last changed.
struct Candidate {
    std::string folder;
    std::timespec changed{};
};

bool operator>(const std::timespec& a, const std::timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The game in `prefix`; nothing when there is none, or the prefix cannot be read.
std::optional<Candidate> gameIn(const std::string& prefix)
{
    try {
        std::string folder = installedGameFolder(prefix);
        struct stat info {};
        if (folder.empty() || ::stat(folder.c_str(), &info) != 0)
            return std::nullopt;
        return Candidate{std::move(folder), info.st_mtim};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The game in each of `prefixes`, in their order. A few threads read them at once: a home may hold hundreds
// of prefixes, and their registries run to megabytes each.
std::vector<std::optional<Candidate>> gamesIn(const std::vector<std::string>& prefixes)
{
    std::vector<std::optional<Candidate>> games(prefixes.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < prefixes.size();)
            games[i] = gameIn(prefixes[i]);
    };
    const std::size_t helpers = std::min<std::size_t>(
        {std::max(std::thread::hardware_concurrency(), 1u) - 1, 3, prefixes.size() / 16});
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::jthread& thread : threads)
        thread.join();
    return games;
}

} // namespace

WineHome WineHome::ofThisUser()
{
    const char* prefix = std::getenv("WINEPREFIX");
    return {homeFolder(), prefix ? prefix : ""};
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

std::string installedGameFolder(const std::string& prefix)
{
    const std::string registryFile = prefix.empty() ? std::string() : join(prefix, "system.reg");
    std::string content;
    if (registryFile.empty() || !mayHoldGameKey(registryFile) ||
        posix::readWholeFile(registryFile, content) != posix::ReadResult::Read)
        return {};
    const std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content));
    if (!hive)
        return {};
    for (const std::string& recorded : recordedPaths(*hive))
        if (std::string folder = linuxPathInPrefix(prefix, recorded); isFolder(folder))
            return folder;
    return {};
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
        std::optional<Candidate> newest;
        for (std::optional<Candidate>& game : gamesIn(prefixes))
            if (game && (!newest || game->changed > newest->changed))
                newest = std::move(game);
        if (newest)
            return newest->folder;
        for (const std::string& prefix : prefixes)
            if (const std::string driveC = prefix.empty() ? std::string() : join(prefix, "drive_c");
                isFolder(driveC))
                return driveC;
    } catch (const std::exception&) {
        // Only a hint: prefixes that cannot be read are as good as none.
    }
    return {};
}

} // namespace zelvane
