#pragma once

// A game folder with a large tileset in StarDat.mpq and a 256 × 256 map using it. The tileset is as large as
// the game's largest (about 1,000 tile groups, 5,000 megatiles, 32,000 minitiles), with random contents so
// that the archive's compression gains what it would on the game's own.
#include "MpqWriter.h"
#include "core/Terrain.h"

#include <cstdlib>
#include <random>
#include <string>

namespace zelvane::testing {

inline std::string randomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Writes the map as `map` and the tileset into `game`/StarDat.mpq; aborts when it cannot.
inline void writeLargeGame(const std::string& game, const std::string& map)
{
    std::mt19937 random(7);
    SyntheticMap large;
    large.width = large.height = 256;
    for (int i = 0; i < 256 * 256; ++i)
        large.tiles.push_back(static_cast<std::uint16_t>(random() % (1000 * 16)));
    auto names = tilesetFileNames(large.tileset);
    if (!writeMap(map, large.chk()) ||
        !writeMpq(game + "/StarDat.mpq", {{names[0], randomBytes(random, 1000 * 52)},
                                          {names[1], randomBytes(random, 5000 * 32)},
                                          {names[2], randomBytes(random, 32000 * 64)},
                                          {names[3], randomBytes(random, 1024)}}))
        std::abort();
}

} // namespace zelvane::testing
