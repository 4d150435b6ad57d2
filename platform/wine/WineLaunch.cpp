#include "platform/wine/WineLaunch.h"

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
        const std::string candidate = folder + "/" + name;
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
    if (owner.launcher == nullptr)
        return plain;
    if (std::vector<std::string> command = owner.launcher->command(owner, program, m_findProgram);
        !command.empty()) {
        std::string launcher = std::move(command.front());
        command.erase(command.begin());
        return {
            WineStart::How::Launcher, std::move(launcher), std::move(command), plain.workingFolder, {}, {},
            owner.launcher->name()};
    }
    if (!owner.proton)
        return wineCommand(owner.wine, program);
    const std::string name = owner.launcher->name();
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
