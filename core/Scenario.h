#pragma once

#include "platform/CodePages.h"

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
// The sections are read as the game's loader reads them, so that damaged and "protected" maps show what
// the game shows:
// - the string tables ("STR ", "STRx") and the terrain ("MTXM"): a later section overwrites the bytes it
//   covers of the earlier ones, whose bytes past its end stay;
// - the sections of a fixed size ("DIM " 4 bytes, "ERA " 2, "OWNR" 12, "SPRP" 4): a later one replaces the
//   earlier, one shorter than the size is ignored, a longer one is cut to it; the forces ("FORC") are taken
//   up to 20 bytes, however short;
// - a section longer than what is left of the file: the bytes that are there;
// - a negative length is a jump backwards from the end of its header, as the game seeks; the chain is
//   followed for at most 16 times the file's size in headers and bytes taken, so that a loop ends;
// - both string tables: the 32-bit one ("STRx") wins over the 16-bit one ("STR ");
// - a string whose offset is past its table's end is empty; one without a terminating zero ends with the
//   table; the text is decoded by the rules of core/MapText.h, from the title, the description and the
//   other strings the map uses (forces, locations, switches, units);
// - the tileset is the "ERA " number modulo 8; the human slots are the first eight owners marked human.
std::optional<MapInfo> parseScenario(std::string_view chk, const CodePages& codePages) noexcept;

// The tileset's name as the map editor shows it ("Badlands" … "Twilight").
std::string_view tilesetName(int tileset);

} // namespace zelvane
