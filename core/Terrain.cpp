#include "core/Terrain.h"

#include "core/Scenario.h"

#include "base/LittleEndian.h"

#include <algorithm>

namespace zelvane {
namespace {

constexpr std::size_t kGroupSize = 52;
constexpr std::size_t kGroupMegatiles = 20;
constexpr std::size_t kMegatileSize = 32;
constexpr std::size_t kMinitileSize = 64;
constexpr std::size_t kPaletteSize = 256 * 4;

// Sums of red, green and blue, and how many pixels they were taken from.
struct ColourSum {
    std::uint64_t red = 0, green = 0, blue = 0, count = 0;

    void add(std::uint32_t rgb, std::uint64_t weight = 1)
    {
        red += (rgb >> 16 & 0xFF) * weight;
        green += (rgb >> 8 & 0xFF) * weight;
        blue += (rgb & 0xFF) * weight;
        count += weight;
    }
    std::uint32_t average() const
    {
        if (count == 0)
            return 0;
        return static_cast<std::uint32_t>(red / count << 16 | green / count << 8 | blue / count);
    }
};

std::vector<std::uint32_t> minitileColours(std::string_view vr4, std::string_view wpe)
{
    std::vector<std::uint32_t> colours(vr4.size() / kMinitileSize);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        ColourSum sum;
        for (std::size_t p = 0; p < kMinitileSize; ++p) {
            std::size_t entry = 4 * static_cast<unsigned char>(vr4[i * kMinitileSize + p]);
            sum.add(static_cast<std::uint32_t>(static_cast<unsigned char>(wpe[entry]) << 16 |
                                               static_cast<unsigned char>(wpe[entry + 1]) << 8 |
                                               static_cast<unsigned char>(wpe[entry + 2])));
        }
        colours[i] = sum.average();
    }
    return colours;
}

std::vector<std::uint32_t> megatileColours(std::string_view vx4, const std::vector<std::uint32_t>& minitiles)
{
    std::vector<std::uint32_t> colours(vx4.size() / kMegatileSize);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        ColourSum sum;
        for (std::size_t m = 0; m < 16; ++m) {
            std::size_t minitile = le16(vx4, i * kMegatileSize + 2 * m) >> 1;
            sum.add(minitile < minitiles.size() ? minitiles[minitile] : 0);
        }
        colours[i] = sum.average();
    }
    return colours;
}

} // namespace

std::optional<TerrainColours> TerrainColours::build(const TilesetFiles& files)
{
    if (files.wpe.size() < kPaletteSize)
        return std::nullopt;
    TerrainColours colours;
    colours.m_megatiles = megatileColours(files.vx4, minitileColours(files.vr4, files.wpe));
    colours.m_groups.resize(files.cv5.size() / kGroupSize);
    for (std::size_t g = 0; g < colours.m_groups.size(); ++g)
        for (std::size_t t = 0; t < 16; ++t)
            colours.m_groups[g][t] = le16(files.cv5, g * kGroupSize + kGroupMegatiles + 2 * t);
    return colours;
}

std::uint32_t TerrainColours::colourOf(std::uint16_t tile) const
{
    std::size_t group = tile >> 4;
    if (group >= m_groups.size())
        return 0;
    std::size_t megatile = m_groups[group][tile & 0xF];
    return megatile < m_megatiles.size() ? m_megatiles[megatile] : 0;
}

Picture terrainPicture(const MapInfo& map, const TerrainColours& colours, int side)
{
    const auto width = static_cast<std::size_t>(map.width), height = static_cast<std::size_t>(map.height);
    if (map.tiles.size() != width * height || map.tiles.empty() || side < 1)
        return {};
    const std::size_t longer = std::max(width, height), out = static_cast<std::size_t>(side);
    Picture picture;
    picture.width = static_cast<int>(std::max<std::size_t>(1, width * out / longer));
    picture.height = static_cast<int>(std::max<std::size_t>(1, height * out / longer));
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    const auto columns = static_cast<std::size_t>(picture.width),
               rows = static_cast<std::size_t>(picture.height);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t top = y * height / rows, bottom = std::max(top + 1, (y + 1) * height / rows);
        for (std::size_t x = 0; x < columns; ++x) {
            const std::size_t left = x * width / columns,
                              right = std::max(left + 1, (x + 1) * width / columns);
            ColourSum sum;
            for (std::size_t row = top; row < bottom; ++row)
                for (std::size_t column = left; column < right; ++column)
                    sum.add(colours.colourOf(map.tiles[row * width + column]));
            picture.pixels.push_back(sum.average());
        }
    }
    return picture;
}

std::array<std::string, 4> tilesetFileNames(int tileset)
{
    // The files are named after the tileset's first names in the game, not as the editor shows them.
    static constexpr std::array<std::string_view, 8> kFiles = {"badlands", "platform", "install", "AshWorld",
                                                               "Jungle",   "Desert",   "Ice",     "Twilight"};
    const std::string stem = "tileset\\" + std::string(kFiles.at(static_cast<std::size_t>(tileset) % 8));
    return {stem + ".cv5", stem + ".vx4", stem + ".vr4", stem + ".wpe"};
}

} // namespace zelvane
