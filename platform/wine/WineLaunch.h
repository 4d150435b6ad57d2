#pragma once

#include "platform/WineRunners.h"
#include "platform/wine/LauncherPrefixes.h"
#include "platform/wine/WinePrefix.h"

#include <functional>
#include <string>

namespace zelvane {

// The Wine prefix that holds `program`: the folder above the drive_c it lies in, as the path names it or
// else with its links resolved (a path through dosdevices/c:); empty when it lies in none.
std::string prefixHolding(const std::string& program);

// `program` started with `wine` (empty: the wine on the PATH) in its own folder and the prefix holding it.
// Wine runs an .exe itself; a batch file or a shortcut goes through Windows' own "start".
WineStart wineCommand(const std::string& wine, const std::string& program);

// The full path of the program `name` on the PATH; empty when there is none.
std::string programOnPath(const std::string& name);

// Windows programs with the wine on the PATH, in the prefix that holds them; for a home without launchers.
class PlainWine final : public WineRunners {
public:
    WineStart startFor(const std::string& program) override;
};

// Windows programs the way the launcher that owns their prefix starts them:
// - Lutris: `lutris lutris:rungame/<slug>` (Flatpak: `flatpak run net.lutris.Lutris lutris:rungame/<slug>`);
// - Bottles: `bottles-cli run -b <bottle> -e <program>` (Flatpak: `flatpak run --command=bottles-cli
//   com.usebottles.bottles run -b <bottle> -e <program>`);
// - Steam: `steam steam://rungameid/<game id>`, a non-Steam game's id being (compatdata number << 32) |
//   0x02000000 (Flatpak: `flatpak run com.valvesoftware.Steam steam://rungameid/<game id>`);
// - Heroic: `xdg-open heroic://launch/<app name>`;
// - PlayOnLinux: the Wine it recorded for the prefix;
// - umu: `umu-run <program>` with WINEPREFIX, GAMEID and the PROTONPATH the prefix last ran with.
// The game's later edition starts through Battle.net: the launcher's entry for the game (Lutris: the one
// its Battle.net service made, not Battle.net's own), else Battle.net's program in the prefix with
// `--exec=launch s1`. Where the launcher is not installed, its own plain Wine when it recorded one that
// is, else the wine on the PATH; but a prefix of Proton (or umu) is never given another Wine: the start is
// refused, naming the launcher. So is one whose id from the launcher's files would be misread on its
// command line, and no other Wine stands in. Prefixes no launcher owns run with the wine on the PATH.
class LauncherWine final : public WineRunners {
public:
    explicit LauncherWine(WineHome home, ProgramFinder findProgram = programOnPath);

    WineStart startFor(const std::string& program) override;

private:
    WineHome m_home;
    ProgramFinder m_findProgram;
};

} // namespace zelvane
