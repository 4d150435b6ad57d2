#pragma once

#include "core/Scenario.h"
#include "core/Terrain.h"
#include "platform/Archives.h"
#include "platform/CodePages.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zelvane {

// What the player is shown about a map: what its scenario says, and a picture of its terrain when the
// game's tileset files are at hand (else an empty picture).
struct MapDetails {
    MapInfo info;
    Picture picture;
};

// The lines a player is shown: the title (when there is one), "N players", "W×H", the tileset, and the
// description (when there is one), which may itself hold line breaks.
std::vector<std::string> detailLines(const MapInfo& info);

// Reads maps' details, their text with `codePages`. Each tileset is read from the game's data archives once,
// the first time a map needs it, and kept while the game folder stays the same.
class MapDetailsReader final {
public:
    MapDetailsReader(Archives& archives, const CodePages& codePages)
        : m_archives(archives), m_codePages(codePages)
    {
    }

    // The details of the map file `mapPath`, its terrain drawn with the tilesets of the game in `gameFolder`;
    // nothing when it is not a map that can be read.
    std::optional<MapDetails> read(const std::string& mapPath, const std::string& gameFolder);

private:
    const TerrainColours* tileset(int index, const std::string& gameFolder);
    std::optional<TerrainColours> loadTileset(int index);

    Archives& m_archives;
    const CodePages& m_codePages;
    std::string m_gameFolder;
    // Per tileset: not looked at yet, or what was found (nothing when the game lacks its files).
    std::array<std::optional<std::optional<TerrainColours>>, 8> m_tilesets;
};

} // namespace zelvane
