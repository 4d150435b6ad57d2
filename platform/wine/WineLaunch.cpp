#include "platform/wine/WineLaunch.h"

#include "platform/wine/GameEdition.h"
#include "platform/wine/YamlFile.h"

#include "base/Ascii.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

const char* const kBattleNet = "C:\\Program Files (x86)\\Battle.net\\Battle.net.exe";

WineStart refused(std::string why, std::string launcher)
{
    return {WineStart::How::Refused, {}, {}, {}, {}, std::move(why), std::move(launcher), {}};
}

// The later edition starts only through Battle.net, which Battle.net's own shortcuts, and Lutris's
// Battle.net service, tell with --exec="launch s1": one argument once the quotes have done their work.
LaunchTarget launchTarget(const std::string& program, const std::string& prefix)
{
    if (editionOf(installFolderOf(folderOf(program))) != GameEdition::Later)
        return {false, program, {}, {}};
    const std::string battleNet = linuxPathInPrefix(prefix, kBattleNet);
    if (battleNet.empty())
        return {true,
                {},
                {},
                std::string(
                    "The game starts through Battle.net, and Battle.net is not installed in its prefix (") +
                    kBattleNet + "). Install Battle.net there, or start the game from Battle.net."};
    return {true, battleNet, {"--exec=launch s1"}, {}};
}

// `target` started with `wine` (empty: the wine on the PATH) in `prefix`, or refused when it cannot be.
WineStart wineStart(const std::string& wine, const LaunchTarget& target, const std::string& prefix)
{
    if (!target.missing.empty())
        return refused(target.missing, {});
    if (!target.throughBattleNet)
        return wineCommand(wine, target.program);
    std::vector<std::string> arguments{target.program};
    arguments.insert(arguments.end(), target.arguments.begin(), target.arguments.end());
    return {WineStart::How::Wine, wine, std::move(arguments), folderOf(target.program), prefix, {}, {}, {}};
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
    return {WineStart::How::Wine,
            wine,
            std::move(arguments),
            folderOf(program),
            prefixHolding(program),
            {},
            {},
            {}};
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
        return refused("Zelvane cannot read the launchers' files (its zelvane-yaml.so did not load), so it "
                       "cannot tell which launcher runs this prefix, and another Wine would change it. "
                       "Reinstall Zelvane, or start the game from its launcher.",
                       {});
    const LaunchTarget target = launchTarget(program, plain.winePrefix);
    LauncherPrefix owner;
    try {
        owner = launcherPrefixFor(m_home, plain.winePrefix);
    } catch (const std::exception&) {
        owner.launcher = nullptr; // launcher files that cannot be read own nothing
    }
    if (owner.launcher == nullptr)
        return wineStart({}, target, plain.winePrefix);
    const std::string name = owner.launcher->name();
    LauncherCommand launcher = owner.launcher->command(owner, target, m_findProgram);
    if (!launcher.refusal.empty())
        return refused(launcher.refusal, name);
    if (!launcher.command.empty()) {
        std::string run = std::move(launcher.command.front());
        launcher.command.erase(launcher.command.begin());
        return {WineStart::How::Launcher,
                std::move(run),
                std::move(launcher.command),
                plain.workingFolder,
                {},
                {},
                name,
                std::move(launcher.environment)};
    }
    if (!owner.proton)
        return wineStart(owner.wine, target, plain.winePrefix);
    return refused("It belongs to " + name + ", which runs it with Proton, and " + name +
                       " is not installed. Start it from " + name + ": another Wine would change its prefix.",
                   name);
}

} // namespace zelvane
