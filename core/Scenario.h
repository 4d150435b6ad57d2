#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// What a map's scenario file says about the map, for the player choosing it.
struct MapInfo {
    std::string title;       // UTF-8, without colour codes; empty when the map names none
    std::string description; // likewise, lines separated by "\n"
    int humanPlayers = 0;    // slots open to a human player
    int width = 0;           // in 32-pixel squares, 1 to 256
    int height = 0;
    int tileset = 0;                  // 0 to 7, see tilesetName()
    std::vector<std::uint16_t> tiles; // width × height tile numbers row by row; empty when the map has none

    bool operator==(const MapInfo&) const = default;
};

// The scenario file (a chain of sections: a 4-byte name, a signed 32-bit length, the bytes) read into a
// MapInfo; nothing when it has no usable size section ("DIM ") or tileset section ("ERA "). Any bytes are
// safe: it never reads past `chk`, takes time in proportion to its size, and throws nothing.
//
// The game's own rules for damaged and "protected" maps are followed where they are safe:
// - a repeated section: the last one wins, except the terrain ("MTXM"), where each later section
//   overwrites the squares it covers from the first one on, so a short last section keeps the rest;
// - a section longer than what is left of the file: the bytes that are there;
// - a negative length, which the game takes as a jump backwards: the chain ends there (following it could
//   loop), and the sections before it count;
// - both string tables: the 32-bit one ("STRx") wins over the 16-bit one ("STR ");
// - a string whose offset is past its table's end is empty; one without a terminating zero ends with the
//   table;
// - the tileset is the "ERA " number modulo 8; the human slots are the first eight owners marked human.
std::optional<MapInfo> parseScenario(std::string_view chk) noexcept;

// The tileset's name as the map editor shows it ("Badlands" … "Twilight").
std::string_view tilesetName(int tileset);

} // namespace zelvane
