#pragma once

#include "platform/wine/WinePrefix.h"
#include "platform/wine/launchers/LauncherModule.h"

#include <string>
#include <vector>

namespace zelvane {

// The Wine prefixes the game may be installed in, in the order they are looked at, each folder once
// whatever path reaches it first; folders that do not exist are left out: Wine's own (WINEPREFIX, ~/.wine),
// then each launcher's (launcherModules(), in its order):
// - Lutris: ~/Games/*, then the prefixes its game files name (its config folder, else its data folder;
//   then the same for its Flatpak);
// - Bottles: the bottles of its data folder, those its placeholders point to, those of a moved bottles
//   folder (data.yml); then the same for its Flatpak;
// - Steam's Proton: compatdata/*/pfx of Steam's own folders (~/.steam/steam, the data folder's Steam, the
//   Flatpak's and the Snap's) and of the libraries each lists;
// - PlayOnLinux: ~/.PlayOnLinux/wineprefix/*;
// - Heroic: the prefixes its GamesConfig files name (with and without pfx/; then its Flatpak's), then
//   ~/Games/Heroic/Prefixes/* and its default/*;
// - umu: the prefixes it made in ~/Games/umu/* and ~/Games/*.
// Only reads folder listings and the launchers' files, nothing deeper than these places.
std::vector<LauncherPrefix> launcherPrefixesOf(const WineHome& home);
// The folders of launcherPrefixesOf, in its order.
std::vector<std::string> winePrefixesOf(const WineHome& home);

// The launcher's entry for `prefix` (the same folder, by whatever path); no launcher when there is none.
LauncherPrefix launcherPrefixFor(const WineHome& home, const std::string& prefix);

} // namespace zelvane
