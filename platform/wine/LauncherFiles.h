#pragma once

#include <string>
#include <vector>

namespace zelvane {

// What the launchers' own files say about their prefixes. Files that are missing, too large or not in
// their format say nothing; nothing here writes.

// A game that Lutris installed into a Wine prefix, from its game file (games/<slug>-<time>.yml).
struct LutrisGame {
    std::string slug;        // the game's name in "lutris:rungame/<slug>"
    std::string prefix;      // an absolute path
    std::string wineVersion; // the name of a Lutris wine runner; empty when the game names none
};
// The games of the game files in `configFolder`/games that name a prefix, in file name order.
std::vector<LutrisGame> lutrisGames(const std::string& configFolder, const std::string& home);
// The wine version Lutris gives games that name none (`configFolder`/runners/wine.yml); empty for none.
std::string lutrisDefaultWineVersion(const std::string& configFolder);

// A bottle's own file (bottle.yml): its name and its runner, empty where it says none.
struct BottleFile {
    std::string name;
    std::string runner;
};
BottleFile bottleFile(const std::string& bottleFolder);
// Where a bottle made in a folder of the player's choice lies (its placeholder.yml); empty for none.
std::string bottlePlaceholderPath(const std::string& bottleFolder);
// The folder of bottles that Bottles' data.yml (in `bottlesBase`) moved them to; empty for none.
std::string customBottlesPath(const std::string& bottlesBase);

// A game that Heroic keeps a prefix for, from GamesConfig/<appName>.json.
struct HeroicGame {
    std::string appName;
    std::string prefix;   // an absolute path
    std::string wineBin;  // wineVersion.bin: the Wine or Proton program; empty when the file names none
    std::string wineType; // wineVersion.type: "wine", "proton", ...
};
std::vector<HeroicGame> heroicGames(const std::string& configFolder, const std::string& home);

// The Steam libraries that `steamRoot`/steamapps/libraryfolders.vdf lists ("path" entries).
std::vector<std::string> steamLibraries(const std::string& steamRoot);

// The Wine that PlayOnLinux recorded for a prefix (playonlinux.cfg: VERSION, ARCH), where PlayOnLinux
// keeps it; empty when it recorded none.
std::string playOnLinuxWine(const std::string& prefix, const std::string& home);

} // namespace zelvane
