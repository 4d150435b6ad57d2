// make-demo-map GAME_FOLDER MAP_FILE: a map with a lake and islands, and the game data archive that draws
// it, for the README's picture of a map's details (scripts/screenshots.sh). Not a file of the game: the
// tileset holds a handful of flat colours.
#include "MpqWriter.h"
#include "core/Terrain.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace zelvane::testing;

// Deep water, water, sand, grass, dirt, high ground: tiles 0 to 5.
constexpr unsigned kColours[] = {0x1C3A6E, 0x2F5E9E, 0xC8B27A, 0x4F7F3A, 0x7A5A3C, 0x9C8C6C};

std::uint16_t tileAt(int x, int y)
{
    const double dx = x - 64.0, dy = y - 64.0;
    const double height = std::sqrt(dx * dx + dy * dy) / 14.0 + 0.7 * std::sin(x / 9.0) * std::cos(y / 11.0) -
                          (std::hypot(x - 40.0, y - 84.0) < 7 ? 3 : 0) -
                          (std::hypot(x - 88.0, y - 44.0) < 6 ? 3 : 0);
    const int band = static_cast<int>(std::floor(height));
    return static_cast<std::uint16_t>(band < 0 ? 3 : band > 5 ? 5 : band);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-demo-map GAME_FOLDER MAP_FILE\n");
        return 2;
    }
    SyntheticTileset set = syntheticTileset();
    for (std::size_t i = 0; i < std::size(kColours); ++i)
        set.wpe.replace(4 * i, 3,
                        {static_cast<char>(kColours[i] >> 16), static_cast<char>(kColours[i] >> 8 & 0xFF),
                         static_cast<char>(kColours[i] & 0xFF)});
    SyntheticMap map;
    map.title = "Crater Lake";
    map.description =
        "Three bases around a lake.\r\nThe two islands hold the gas: take them by air or by drop.";
    map.width = map.height = 128;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            map.tiles.push_back(tileAt(x, y));
    auto names = zelvane::tilesetFileNames(map.tileset);
    const std::string game = argv[1];
    if (!writeMpq(game + "/StarDat.mpq",
                  {{names[0], set.cv5}, {names[1], set.vx4}, {names[2], set.vr4}, {names[3], set.wpe}}) ||
        !writeMap(argv[2], map.chk()))
        return 1;
    return 0;
}
