#pragma once

#include "platform/wine/launchers/LauncherModule.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::launchers {

// What the launcher modules share: folders and files looked at the way every launcher lays them out.
// Files that are missing, too large or not in their format say nothing; nothing here writes.

bool isFolder(const std::string& path);
// A regular file that may be run.
bool isProgram(const std::string& path);
bool namesProton(const std::string& name);
// A runner's wine below `runners`, when `name` is a plain folder name: it comes from files anyone may edit.
std::string runnerWine(const std::string& runners, const std::string& name);
// The names a shell's "*" matches, in name order; none when the folder cannot be listed.
std::vector<std::string> visibleEntries(const std::string& folder);
// The files of `folder` whose names end in `extension`, in name order.
std::vector<std::filesystem::path> filesIn(const std::string& folder, std::string_view extension);
// A launcher's small text file (at most a megabyte); nothing when it cannot be read.
std::optional<std::string> smallText(const std::string& path);
// `path` made absolute as launchers do (a leading "~" is the home); empty for any other relative path.
std::string absolutePath(const std::string& home, const std::string& path);

// Names from the launchers' files go into the launcher's own command line: only plain ones are passed,
// and none that an argument parser would take for an option.
bool isPlainId(const std::string& id);
// A name of the player's choice (a bottle's): any text on one line that is not taken for an option.
bool isName(const std::string& id);

// The XDG folders of a launcher; a Flatpak application's are its own, below ~/.var/app/<id>.
struct Xdg {
    std::string config;
    std::string data;
};
Xdg nativeXdg(const WineHome& home);
Xdg flatpakXdg(const WineHome& home, const char* app);

// The launcher's command: `native` from the PATH, or for its Flatpak `flatpak` and `flatpakRun`; then
// `arguments`. Empty when that program is not on the PATH.
std::vector<std::string> launcherRun(const ProgramFinder& find, Packaging packaging, const char* native,
                                     const std::vector<std::string>& flatpakRun,
                                     const std::vector<std::string>& arguments);

// The refusal for an id from a launcher's files that its command line would misread.
LauncherCommand refusedId(const LauncherPrefix& owner, const char* what, const std::string& id);

} // namespace zelvane::launchers
