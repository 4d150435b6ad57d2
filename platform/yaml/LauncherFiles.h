#pragma once

#include <string>
#include <vector>

namespace zelvane {

// What the launchers' own files say about their prefixes, read with yaml-cpp. Files that are missing, too
// large or not YAML say nothing.

// A game that Lutris installed into a Wine prefix.
struct LutrisGame {
    std::string prefix;      // an absolute path
    std::string wineVersion; // the name of a Lutris wine runner; empty when the game names none
};

// The games of Lutris's game files (~/.config/lutris/games/*.yml) that name a prefix, in file name order.
std::vector<LutrisGame> lutrisGames(const std::string& home);
// The wine version Lutris gives games that name none (~/.config/lutris/runners/wine.yml); empty for none.
std::string lutrisDefaultWineVersion(const std::string& home);
// The runner that the bottle file `bottleYml` (a bottle's bottle.yml) names; empty for none.
std::string bottleRunner(const std::string& bottleYml);

} // namespace zelvane
