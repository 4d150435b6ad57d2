#pragma once

#include "platform/WineRunners.h"
#include "platform/winereg/WinePrefix.h"

#include <string>
#include <vector>

namespace zelvane {

// The Wine prefixes the game may be installed in, in the order they are looked at: Wine's own
// (WINEPREFIX, ~/.wine), then those that game launchers make: Lutris (~/Games/*, and the prefixes its game
// files name), Bottles (also its Flatpak), Steam's Proton, PlayOnLinux and Heroic. Each folder once,
// whatever path reaches it first; folders that do not exist are left out. Only reads folder listings and
// Lutris's game files, no deeper than these places.
std::vector<std::string> winePrefixesOf(const WineHome& home);

// The Wine that Lutris (the game file's wine version) or Bottles (the bottle's runner) runs a prefix with.
class LauncherWine final : public WineRunners {
public:
    explicit LauncherWine(WineHome home);

    std::string wineFor(const std::string& prefix) override;

private:
    WineHome m_home;
};

} // namespace zelvane
