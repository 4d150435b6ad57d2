/*
 * Turns what launchers leave on disk into a list of Wine prefixes without repeats, and holds the
 * path, name and command helpers the launcher modules share. A module takes its folders from
 * nativeXdg or flatpakXdg, lists them, checks the paths it reads and hands entries to PrefixList,
 * which compares folders by device and inode. For starting, it checks the id, then returns
 * launcherRun's command or refusedId's message. Failures come back as empty values or false.
 */
#include "platform/wine/launchers/LauncherPlaces.h"

#include "base/Ascii.h"
#include "platform/posix/WholeFile.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

using Identity = std::pair<dev_t, ino_t>;

// Launchers' files are small; a larger one is not theirs.
constexpr std::size_t kMaxTextBytes = 1 << 20;

// stat follows links, so a link and its target give the same pair. `identity` is written only on
// success; a dangling link or a plain file gives false.
bool identityOf(const std::string& path, Identity& identity)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

} // namespace

void PrefixList::add(LauncherPrefix entry)
{
    Identity identity;
    if (!identityOf(entry.prefix, identity))
        return;
    // The size before the push is the index the new entry gets; for a known folder emplace keeps
    // the old index. take() must come last: it empties the vector but leaves m_seen's indices.
    const auto [at, added] = m_seen.emplace(identity, m_prefixes.size());
    if (added) {
        // A launcher replaces only an entry without one, so the first launcher to name a folder
        // keeps it.
        m_prefixes.push_back(std::move(entry));
    } else if (m_prefixes[at->second].launcher == nullptr && entry.launcher != nullptr) {
        entry.prefix = m_prefixes[at->second].prefix; // the path it was found by first
        m_prefixes[at->second] = std::move(entry);
    }
}

void PrefixList::add(const std::string& folder)
{
    add(LauncherPrefix{folder, nullptr, Packaging::Native, {}, false, {}, {}});
}

void PrefixList::addEach(const std::string& folder, const char* below)
{
    // With `below` "pfx", /g holding "a" gives /g/a/pfx; add() drops it when it is no folder.
    for (const std::string& name : launchers::visibleEntries(folder))
        add(folder + "/" + name + (below ? std::string("/") + below : ""));
}

namespace launchers {

bool isFolder(const std::string& path)
{
    Identity ignored;
    return identityOf(path, ignored);
}

bool isProgram(const std::string& path)
{
    struct stat info {};
    // The regular file test is needed because X_OK on a folder only means it may be entered.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool namesProton(const std::string& name)
{
    return toAsciiLower(name).find("proton") != std::string::npos;
}

std::string runnerWine(const std::string& runners, const std::string& name)
{
    // A slash or ".." would lead out of `runners`, and an empty name would look for bin/wine in
    // `runners` itself.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    std::string wine = runners + "/" + name + "/bin/wine";
    return isProgram(wine) ? wine : std::string();
}

std::vector<std::string> visibleEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error ends the loop without throwing and keeps the names read so far. The system gives no
    // set order, hence the sort.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::string name = it->path().filename().string(); !name.starts_with('.'))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> filesIn(const std::string& folder, std::string_view extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == extension)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> smallText(const std::string& path)
{
    std::string text;
    if (posix::readWholeFile(path, text, kMaxTextBytes) != posix::ReadResult::Read)
        return std::nullopt;
    return text;
}

std::string absolutePath(const std::string& home, const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    // With home /home/a, "~/Games" drops its "~" and becomes /home/a/Games; "~bob/x" falls through
    // to empty.
    if (!home.empty() && (path == "~" || path.starts_with("~/")))
        return home + path.substr(1);
    return {};
}

bool isPlainId(const std::string& id)
{
    // Without slashes, spaces or colons, an id stays one piece of a launcher's link.
    return !id.empty() && id.front() != '-' && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

bool isName(const std::string& id)
{
    return !id.empty() && id.front() != '-' && id.find('\n') == std::string::npos;
}

Xdg nativeXdg(const WineHome& home)
{
    // An unset or relative folder gives way to the default below the home.
    return {home.configHome.starts_with('/') ? home.configHome : home.home + "/.config",
            home.dataHome.starts_with('/') ? home.dataHome : home.home + "/.local/share"};
}

Xdg flatpakXdg(const WineHome& home, const char* app)
{
    return {home.home + app + "/config", home.home + app + "/data"};
}

std::vector<std::string> launcherRun(const ProgramFinder& find, Packaging packaging, const char* native,
                                     const std::vector<std::string>& flatpakRun,
                                     const std::vector<std::string>& arguments)
{
    const bool flatpak = packaging == Packaging::Flatpak;
    std::string launcher = find(flatpak ? "flatpak" : native);
    if (launcher.empty())
        return {};
    std::vector<std::string> command{std::move(launcher)};
    // flatpak takes its own options before the application's id and passes on what follows, so
    // `arguments` must come last.
    if (flatpak)
        command.insert(command.end(), flatpakRun.begin(), flatpakRun.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

LauncherCommand refusedId(const LauncherPrefix& owner, const char* what, const std::string& id)
{
    const std::string name = owner.launcher ? owner.launcher->name() : "its launcher";
    // The command stays empty and the refusal is set, which tells this from a launcher that is not
    // installed.
    return {{},
            {},
            "It belongs to " + name + ", and its " + what + " there, \"" + id +
                "\", is not one Zelvane passes on to " + name +
                ": it could be taken for something else. Start it from " + name + ", or rename it there."};
}

} // namespace launchers
} // namespace zelvane
