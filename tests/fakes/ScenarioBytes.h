#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::testing {

// Little-endian numbers as bytes.
inline std::string u16s(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
    return bytes;
}

inline std::string u32(std::int64_t value)
{
    return u16s({static_cast<int>(value & 0xFFFF), static_cast<int>(value >> 16 & 0xFFFF)});
}

// One section of a scenario file; `length` overrides the true one.
inline std::string section(std::string_view name, std::string_view data,
                           std::optional<std::int64_t> length = std::nullopt)
{
    return std::string(name) + u32(length.value_or(static_cast<std::int64_t>(data.size()))) +
           std::string(data);
}

// A string table with `width`-byte numbers (2: "STR ", 4: "STRx"), the strings stored in order.
inline std::string stringTable(const std::vector<std::string>& strings, int width = 2)
{
    auto number = [width](std::size_t v) {
        return width == 2 ? u16s({static_cast<int>(v)}) : u32(static_cast<std::int64_t>(v));
    };
    std::string table = number(strings.size()), text;
    std::size_t offset = static_cast<std::size_t>(width) * (strings.size() + 1);
    for (const std::string& s : strings) {
        table += number(offset + text.size());
        text += s + '\0';
    }
    return table + text;
}

// A complete, well-formed map.
struct SyntheticMap {
    std::string title = "Lost Valley";
    std::string description = "Two bases each.";
    int width = 64;
    int height = 64;
    int tileset = 4;
    std::string owners = std::string("\x06\x06\x05\x06\x00\x00\x00\x00\x07\x07\x07\x06", 12);
    std::vector<std::uint16_t> tiles; // width × height; all 0 when empty

    std::string chk() const
    {
        std::string terrain;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
            terrain += u16s({i < tiles.size() ? tiles[i] : 0});
        return section("VER ", u16s({205})) + section("DIM ", u16s({width, height})) +
               section("ERA ", u16s({tileset})) + section("OWNR", owners) + section("SPRP", u16s({1, 2})) +
               section("STR ", stringTable({title, description})) + section("MTXM", terrain);
    }
};

// A small tileset, made so that tile n (n < 64) has the colour
// syntheticColour(n): group n / 16, tile n % 16 is megatile n, whose 16 minitiles are all minitile n, whose
// 64 pixels are palette entry n.
struct SyntheticTileset {
    std::string cv5, vx4, vr4, wpe;
};
inline unsigned syntheticColour(unsigned tile)
{
    return (tile * 4 & 0xFF) << 16 | ((255 - tile * 3) & 0xFF) << 8 | 17u;
}

inline SyntheticTileset syntheticTileset()
{
    constexpr unsigned kTiles = 64;
    SyntheticTileset set;
    for (unsigned n = 0; n < 256; ++n) {
        unsigned rgb = syntheticColour(n);
        set.wpe += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8 & 0xFF),
                    static_cast<char>(rgb & 0xFF), 0};
    }
    for (unsigned n = 0; n < kTiles; ++n) {
        set.vr4 += std::string(64, static_cast<char>(n));
        for (int m = 0; m < 16; ++m)
            set.vx4 += {static_cast<char>((n << 1) & 0xFF), static_cast<char>(n >> 7)};
    }
    for (unsigned group = 0; group < kTiles / 16; ++group) {
        set.cv5 += std::string(20, '\0');
        for (unsigned t = 0; t < 16; ++t) {
            unsigned megatile = group * 16 + t;
            set.cv5 += {static_cast<char>(megatile & 0xFF), static_cast<char>(megatile >> 8)};
        }
    }
    return set;
}

} // namespace zelvane::testing
