#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

struct MapInfo;

// A small picture, 0xRRGGBB per pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A tileset's four files as the game keeps them (see tilesetFileNames()).
struct TilesetFiles {
    std::string cv5; // tile groups: 52 bytes each, the megatiles of its 16 tiles from byte 20
    std::string vx4; // megatiles: 16 minitile numbers each (shifted left by one; the low bit flips)
    std::string vr4; // minitiles: 8 × 8 palette indices each
    std::string wpe; // the palette: 256 × red, green, blue, unused
};

// The colour of each tile of one tileset, as the game's small map shows it: the average of its megatile.
class TerrainColours {
public:
    // Nothing when the palette is short; groups and megatiles cut off at the files' ends are left out, and
    // tiles that refer to them are black.
    static std::optional<TerrainColours> build(const TilesetFiles& files);

    std::uint32_t colourOf(std::uint16_t tile) const;

private:
    std::vector<std::array<std::uint16_t, 16>> m_groups;
    std::vector<std::uint32_t> m_megatiles;
};

// The map's terrain at most `side` pixels on its longer side, keeping its proportions: each pixel the
// average of the squares it covers (or one square drawn larger on a map smaller than `side`). Empty when the
// map has no terrain.
Picture terrainPicture(const MapInfo& map, const TerrainColours& colours, int side = 128);

// The archive names of the tileset's files, "tileset\NAME.cv5", ".vx4", ".vr4", ".wpe", in that order.
std::array<std::string, 4> tilesetFileNames(int tileset);

} // namespace zelvane
