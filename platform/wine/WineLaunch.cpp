#include "platform/wine/WineLaunch.h"

#include "platform/wine/YamlFile.h"

#include "base/Ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

std::string prefixAbove(const fs::path& folder)
{
    for (fs::path at = folder; at.has_relative_path(); at = at.parent_path())
        if (at.filename() == "drive_c")
            return at.parent_path().string();
    return {};
}

std::string folderOf(const std::string& program)
{
    return fs::path(program).parent_path().string();
}

const char* nameOf(Launcher launcher)
{
    switch (launcher) {
    case Launcher::Lutris:
        return "Lutris";
    case Launcher::Bottles:
        return "Bottles";
    case Launcher::Steam:
        return "Steam";
    case Launcher::Heroic:
        return "Heroic";
    case Launcher::PlayOnLinux:
        return "PlayOnLinux";
    case Launcher::None:
        break;
    }
    return "its launcher";
}

// Names from the launchers' files go into the launcher's own command line: only plain ones are passed,
// and none that an argument parser would take for an option.
bool isPlainId(const std::string& id)
{
    return !id.empty() && id.front() != '-' && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

bool isName(const std::string& id)
{
    return !id.empty() && id.front() != '-' && id.find('\n') == std::string::npos;
}

// The 64-bit game id Steam starts a game by: a non-Steam game's compatdata number has its top bit set and
// makes the upper half of an id marked as a shortcut; a Steam game's is its app id.
std::optional<std::uint64_t> steamGameId(const std::string& compatdata)
{
    if (compatdata.empty() || compatdata.size() > 10 ||
        !std::all_of(compatdata.begin(), compatdata.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::uint64_t id = std::stoull(compatdata);
    if (id > 0xFFFFFFFFu)
        return std::nullopt;
    return id >= 0x80000000u ? (id << 32) | 0x02000000u : id;
}

// The launcher's own command line for the program: program, then arguments; empty when it cannot be had.
std::vector<std::string> launcherCommand(const LauncherPrefix& owner, const std::string& program,
                                         const LauncherWine::ProgramFinder& find)
{
    const bool flatpak = owner.packaging == Packaging::Flatpak;
    const auto through = [&](const char* native, std::vector<std::string> flatpakRun,
                             std::vector<std::string> arguments) -> std::vector<std::string> {
        std::string launcher = find(flatpak ? "flatpak" : native);
        if (launcher.empty())
            return {};
        std::vector<std::string> command{std::move(launcher)};
        if (flatpak)
            command.insert(command.end(), flatpakRun.begin(), flatpakRun.end());
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    };
    switch (owner.launcher) {
    case Launcher::Lutris:
        if (!isPlainId(owner.id))
            return {};
        return through("lutris", {"run", "net.lutris.Lutris"}, {"lutris:rungame/" + owner.id});
    case Launcher::Bottles:
        if (!isName(owner.id))
            return {};
        return through("bottles-cli", {"run", "--command=bottles-cli", "com.usebottles.bottles"},
                       {"run", "-b", owner.id, "-e", program});
    case Launcher::Steam: {
        const std::optional<std::uint64_t> game = steamGameId(owner.id);
        if (!game)
            return {};
        return through("steam", {"run", "com.valvesoftware.Steam"},
                       {"steam://rungameid/" + std::to_string(*game)});
    }
    case Launcher::Heroic: {
        // Heroic takes its links from the desktop; it has to be there to answer.
        if (!isPlainId(owner.id) || find(flatpak ? "flatpak" : "heroic").empty())
            return {};
        std::string opener = find("xdg-open");
        if (opener.empty())
            return {};
        return {std::move(opener), "heroic://launch/" + owner.id};
    }
    case Launcher::PlayOnLinux:
    case Launcher::None:
        break;
    }
    return {};
}

} // namespace

std::string prefixHolding(const std::string& program)
{
    std::error_code error;
    const fs::path folder = fs::absolute(program, error).lexically_normal().parent_path();
    if (std::string prefix = prefixAbove(folder); !prefix.empty())
        return prefix;
    const fs::path resolved = fs::canonical(folder, error);
    return error ? std::string() : prefixAbove(resolved);
}

WineStart wineCommand(const std::string& wine, const std::string& program)
{
    std::vector<std::string> arguments{program};
    if (toAsciiLower(fs::path(program).extension().string()) != ".exe")
        arguments.insert(arguments.begin(), {"start", "/unix"});
    return {
        WineStart::How::Wine, wine, std::move(arguments), folderOf(program), prefixHolding(program), {}, {}};
}

std::string programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, colon));
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        if (!folder.starts_with('/'))
            continue; // a relative entry would depend on the working folder
        std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

WineStart PlainWine::startFor(const std::string& program)
{
    return wineCommand({}, program);
}

LauncherWine::LauncherWine(WineHome home, ProgramFinder findProgram)
    : m_home(std::move(home)), m_findProgram(std::move(findProgram))
{
}

WineStart LauncherWine::startFor(const std::string& program)
{
    WineStart plain = wineCommand({}, program);
    if (plain.winePrefix.empty() || m_home.home.empty())
        return plain;
    // Without the launchers' files no launcher can be told to own the prefix, and starting it with
    // another Wine could change it under that launcher's feet.
    if (!YamlFile::readable())
        return {
            WineStart::How::Refused,
            {},
            {},
            {},
            {},
            "Zelvane cannot read the launchers' files (its zelvane-yaml.so did not load), so it cannot tell "
            "which launcher runs this prefix, and another Wine would change it. Reinstall Zelvane, or start "
            "the game from its launcher.",
            {}};
    LauncherPrefix owner;
    try {
        owner = launcherPrefixFor(m_home, plain.winePrefix);
    } catch (const std::exception&) {
        return plain; // launcher files that cannot be read own nothing
    }
    if (owner.launcher == Launcher::None)
        return plain;
    if (std::vector<std::string> command = launcherCommand(owner, program, m_findProgram); !command.empty()) {
        std::string launcher = std::move(command.front());
        command.erase(command.begin());
        return {
            WineStart::How::Launcher, std::move(launcher), std::move(command), plain.workingFolder, {}, {},
            nameOf(owner.launcher)};
    }
    if (!owner.proton)
        return wineCommand(owner.wine, program);
    const std::string name = nameOf(owner.launcher);
    return {WineStart::How::Refused,
            {},
            {},
            {},
            {},
            "It belongs to " + name + ", which runs it with Proton, and " + name +
                " is not installed. Start it from " + name + ": another Wine would change its prefix.",
            name};
}

} // namespace zelvane
