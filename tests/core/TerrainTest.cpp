#include "core/Terrain.h"
#include "core/Scenario.h"
#include "fakes/ScenarioBytes.h"

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

TerrainColours synthetic()
{
    SyntheticTileset set = syntheticTileset();
    std::optional<TerrainColours> colours = TerrainColours::build({set.cv5, set.vx4, set.vr4, set.wpe});
    EXPECT_TRUE(colours);
    return colours.value_or(TerrainColours{});
}

TEST(TerrainTest, EachTileHasItsMegatilesColour)
{
    TerrainColours colours = synthetic();
    for (unsigned tile : {0u, 1u, 17u, 63u})
        EXPECT_EQ(colours.colourOf(static_cast<std::uint16_t>(tile)), syntheticColour(tile)) << tile;
    EXPECT_EQ(colours.colourOf(64), 0u) << "a group past the file is black";
    EXPECT_EQ(colours.colourOf(0xFFFF), 0u);
}

TEST(TerrainTest, AMegatileIsTheAverageOfItsPixels)
{
    SyntheticTileset set = syntheticTileset();
    // Megatile 0: eight minitiles of palette entry 1 and eight of a minitile half entry 2, half entry 3.
    set.vr4.replace(0, 64, std::string(32, '\x02') + std::string(32, '\x03'));
    std::string megatile;
    for (int m = 0; m < 16; ++m)
        megatile += u16s({m < 8 ? 1 << 1 : (0 << 1) | 1}); // the low bit (flipped) does not change the colour
    set.vx4.replace(0, 32, megatile);
    std::optional<TerrainColours> colours = TerrainColours::build({set.cv5, set.vx4, set.vr4, set.wpe});
    ASSERT_TRUE(colours);
    auto channel = [](unsigned rgb, int shift) { return rgb >> shift & 0xFF; };
    for (int shift : {16, 8, 0}) {
        unsigned expected = (2 * channel(syntheticColour(1), shift) + channel(syntheticColour(2), shift) +
                             channel(syntheticColour(3), shift)) /
                            4;
        EXPECT_EQ(channel(colours->colourOf(0), shift), expected) << shift;
    }
}

TEST(TerrainTest, DamagedTilesetFiles)
{
    SyntheticTileset set = syntheticTileset();
    EXPECT_FALSE(TerrainColours::build({set.cv5, set.vx4, set.vr4, set.wpe.substr(0, 1023)}));
    std::optional<TerrainColours> cut = TerrainColours::build(
        {set.cv5.substr(0, 52 + 30), set.vx4.substr(0, 32 * 3), set.vr4.substr(0, 64), set.wpe});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->colourOf(0), syntheticColour(0));
    EXPECT_EQ(cut->colourOf(1), 0u) << "megatile 1's minitile is cut off";
    EXPECT_EQ(cut->colourOf(5), 0u) << "megatile 5 is cut off";
    EXPECT_EQ(cut->colourOf(16), 0u) << "the second group is cut off";
}

MapInfo map(int width, int height, std::uint16_t (*tile)(int x, int y))
{
    MapInfo info;
    info.width = width;
    info.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            info.tiles.push_back(tile(x, y));
    return info;
}

TEST(TerrainTest, PictureSizes)
{
    TerrainColours colours = synthetic();
    struct Size {
        int width, height, pictureWidth, pictureHeight;
    };
    for (Size s : {Size{256, 256, 128, 128}, Size{64, 32, 128, 64}, Size{192, 96, 128, 64},
                   Size{96, 256, 48, 128}, Size{1, 1, 128, 128}, Size{256, 1, 128, 1}}) {
        Picture picture =
            terrainPicture(map(s.width, s.height, [](int, int) -> std::uint16_t { return 0; }), colours);
        EXPECT_EQ(picture.width, s.pictureWidth) << s.width << "x" << s.height;
        EXPECT_EQ(picture.height, s.pictureHeight) << s.width << "x" << s.height;
        EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(s.pictureWidth * s.pictureHeight));
    }
    EXPECT_TRUE(terrainPicture(MapInfo{"", "", 0, 64, 64, 0, {}}, colours).pixels.empty()) << "no terrain";
}

TEST(TerrainTest, PicturePixels)
{
    TerrainColours colours = synthetic();
    // 256 squares wide: each pixel is the average of two by two squares.
    Picture large = terrainPicture(
        map(256, 256, [](int x, int y) { return std::uint16_t(x % 2 == 0 && y % 2 == 0 ? 4 : 0); }), colours);
    const unsigned a = syntheticColour(4), b = syntheticColour(0);
    auto mix = [&](int shift) { return ((a >> shift & 0xFF) + 3 * (b >> shift & 0xFF)) / 4 << shift; };
    EXPECT_EQ(large.pixels[0], mix(16) | mix(8) | mix(0));
    // 64 wide: each square is two by two pixels.
    Picture small = terrainPicture(
        map(64, 64, [](int x, int y) { return std::uint16_t(x == 1 && y == 0 ? 9 : 0); }), colours);
    EXPECT_EQ(small.pixels[2], syntheticColour(9));
    EXPECT_EQ(small.pixels[3 + 128], syntheticColour(9));
    EXPECT_EQ(small.pixels[4], syntheticColour(0));
}

} // namespace
} // namespace zelvane::testing
