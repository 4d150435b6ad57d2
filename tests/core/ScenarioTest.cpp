#include "core/Scenario.h"
#include "fakes/ScenarioBytes.h"
#include "platform/iconv/IconvCodePages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zelvane {

void PrintTo(const MapInfo& info, std::ostream* out)
{
    *out << "{\"" << info.title << "\", \"" << info.description << "\", " << info.humanPlayers << " players, "
         << info.width << "x" << info.height << ", tileset " << info.tileset << ", " << info.tiles.size()
         << " tiles}";
}

} // namespace zelvane

namespace zelvane::testing {
namespace {

const IconvCodePages kCodePages;
const std::string kDim = section("DIM ", u16s({64, 96}));
const std::string kEra = section("ERA ", u16s({4}));
const std::string kBase = kDim + kEra;

TEST(ScenarioTest, AWellFormedMapReadsExactly)
{
    SyntheticMap map;
    map.width = 2;
    map.height = 3;
    map.tiles = {1, 2, 3, 0x1234, 5, 6};
    std::optional<MapInfo> info = parseScenario(map.chk(), kCodePages);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (MapInfo{"Lost Valley", "Two bases each.", 3, 2, 3, 4, {1, 2, 3, 0x1234, 5, 6}}))
        << "slots 0, 1, 3 and 11 are human; only the first eight are players";
    EXPECT_EQ(tilesetName(info->tileset), "Jungle");
}

struct Case {
    const char* name;
    std::string chk;
    std::optional<MapInfo> expected; // nothing: not a readable map
};

void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MapInfo> info = parseScenario(c.chk, kCodePages);
        ASSERT_EQ(info.has_value(), c.expected.has_value());
        if (info) {
            EXPECT_EQ(*info, *c.expected);
        }
    }
}

MapInfo sized(int width, int height, int tileset = 4)
{
    MapInfo info;
    info.width = width;
    info.height = height;
    info.tileset = tileset;
    return info;
}

MapInfo with(MapInfo info, auto change)
{
    change(info);
    return info;
}

TEST(ScenarioTest, SizeAndTileset)
{
    check({
        {"no size", kEra, std::nullopt},
        {"no tileset", kDim, std::nullopt},
        {"zero width", section("DIM ", u16s({0, 64})) + kEra, std::nullopt},
        {"wider than 256", section("DIM ", u16s({257, 64})) + kEra, std::nullopt},
        {"256 by 256", section("DIM ", u16s({256, 256})) + kEra, sized(256, 256)},
        {"size section too short", section("DIM ", std::string("\x40\0\x40", 3)) + kEra, std::nullopt},
        {"tileset section too short", kDim + section("ERA ", "\x04"), std::nullopt},
        {"repeated size: the last wins", section("DIM ", u16s({300, 1})) + kBase, sized(64, 96)},
        {"a broken last size wins too", kBase + section("DIM ", u16s({0, 0})), std::nullopt},
        {"tileset 9 is Space Platform", kDim + section("ERA ", u16s({9})), sized(64, 96, 1)},
        {"tileset with high bits", kDim + section("ERA ", u16s({0xFFFF})), sized(64, 96, 7)},
        {"repeated tileset: the last wins", kBase + section("ERA ", u16s({2})), sized(64, 96, 2)},
    });
}

TEST(ScenarioTest, HumanSlots)
{
    auto players = [](int n) { return with(sized(64, 96), [n](MapInfo& i) { i.humanPlayers = n; }); };
    check({
        {"no owners", kBase, players(0)},
        {"eight humans, four more slots ignored", kBase + section("OWNR", std::string(12, '\x06')),
         players(8)},
        {"occupied by a human counts",
         kBase + section("OWNR", std::string("\x02\x06\x05\x07", 4) + std::string(8, '\0')), players(2)},
        {"short section ignored", kBase + section("OWNR", "\x06\x06"), players(0)},
        {"repeated: the last wins",
         kBase + section("OWNR", std::string(12, '\x06')) + section("OWNR", std::string(12, '\x05')),
         players(0)},
        {"a later short one is ignored",
         kBase + section("OWNR", std::string(12, '\x06')) + section("OWNR", "\x05"), players(8)},
        {"a longer one is cut to 12", kBase + section("OWNR", std::string(12, '\x05') + "\x06"), players(0)},
    });
}

TEST(ScenarioTest, TitleAndDescriptionStrings)
{
    auto titled = [](std::string title, std::string description = {}) {
        return with(sized(64, 96), [&](MapInfo& i) {
            i.title = title;
            i.description = description;
        });
    };
    const std::string sprp = section("SPRP", u16s({1, 2}));
    const std::string str = section("STR ", stringTable({"Title", "Text"}));
    check({
        {"both strings", kBase + sprp + str, titled("Title", "Text")},
        {"no string table", kBase + sprp, titled("")},
        {"no SPRP", kBase + str, titled("")},
        {"string number 0 is none", kBase + section("SPRP", u16s({0, 1})) + str, titled("", "Title")},
        {"number past the count", kBase + section("SPRP", u16s({3, 2})) + str, titled("", "Text")},
        {"SPRP too short", kBase + section("SPRP", u16s({1})) + str, titled("")},
        {"offset past the end", kBase + sprp + section("STR ", u16s({2, 6, 900}) + "Ab"), titled("Ab")},
        {"string without an end", kBase + sprp + section("STR ", u16s({2, 900, 6}) + "Ab"), titled("", "Ab")},
        {"count larger than the table", kBase + sprp + section("STR ", u16s({60000, 4}) + "Hi"),
         titled("Hi")},
        {"table of zero bytes", kBase + sprp + section("STR ", ""), titled("")},
        {"32-bit table", kBase + sprp + section("STRx", stringTable({"Wide", "Table"}, 4)),
         titled("Wide", "Table")},
        {"32-bit table wins over 16-bit", kBase + sprp + section("STRx", stringTable({"Wide"}, 4)) + str,
         titled("Wide", "")},
        {"repeated table: the last wins", kBase + sprp + section("STR ", stringTable({"Old"})) + str,
         titled("Title", "Text")},
        {"UTF-8 kept", kBase + sprp + section("STR ", stringTable({"Caf\xC3\xA9 \xE2\x80\x94"})),
         titled("Caf\xC3\xA9 \xE2\x80\x94")},
        {"Windows-1252 read as such", kBase + sprp + section("STR ", stringTable({"Caf\xE9 \x97 \x80"})),
         titled("Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC")},
        {"colour codes dropped, CR LF a line break",
         kBase + sprp + section("STR ", stringTable({"\x03Red\x04 map", "One\r\nTwo"})),
         titled("Red map", "One\nTwo")},
    });
}

TEST(ScenarioTest, Terrain)
{
    auto tiled = [](std::vector<std::uint16_t> tiles) {
        return with(sized(2, 2), [&](MapInfo& i) { i.tiles = std::move(tiles); });
    };
    const std::string base = section("DIM ", u16s({2, 2})) + kEra;
    check({
        {"no terrain", base, tiled({})},
        {"whole", base + section("MTXM", u16s({1, 2, 3, 4})), tiled({1, 2, 3, 4})},
        {"short: the rest is tile 0", base + section("MTXM", u16s({7}) + "\x01"), tiled({7, 0, 0, 0})},
        {"longer than the map: the rest ignored", base + section("MTXM", u16s({1, 2, 3, 4, 5, 6})),
         tiled({1, 2, 3, 4})},
        {"a later section overwrites what it covers",
         base + section("MTXM", u16s({1, 2, 3, 4})) + section("MTXM", u16s({9})), tiled({9, 2, 3, 4})},
        {"terrain before the size", section("MTXM", u16s({1, 2, 3, 4})) + base, tiled({1, 2, 3, 4})},
    });
}

TEST(ScenarioTest, SectionsAsTheGameReadsThem)
{
    auto titled = [](std::string title, std::string description) {
        return with(sized(64, 96), [&](MapInfo& i) {
            i.title = title;
            i.description = description;
        });
    };
    const std::string sprp = section("SPRP", u16s({1, 2}));
    const std::string table = stringTable({"Abc", "Def"}); // count, offsets 6 and 10, the strings
    check({
        {"a later string table overwrites the start of the earlier",
         kBase + sprp + section("STR ", table) + section("STR ", u16s({2, 10})), titled("Def", "Def")},
        {"a later 32-bit table likewise",
         kBase + sprp + section("STRx", stringTable({"Abc", "Def"}, 4)) + section("STRx", u32(2) + u32(16)),
         titled("Def", "Def")},
        {"a later, longer table wins whole",
         kBase + sprp + section("STR ", u16s({2})) + section("STR ", table), titled("Abc", "Def")},
        {"a longer size section is cut", section("DIM ", u16s({64, 96, 7})) + kEra, sized(64, 96)},
        {"a later, short tileset section is ignored", kBase + section("ERA ", "\x02"), sized(64, 96)},
        {"a later, short SPRP is ignored", kBase + sprp + section("STR ", table) + section("SPRP", u16s({2})),
         titled("Abc", "Def")},
        {"a later, longer SPRP is cut", kBase + section("SPRP", u16s({2, 1, 9})) + section("STR ", table),
         titled("Def", "Abc")},
    });
}

TEST(ScenarioTest, HostileChains)
{
    const MapInfo plain = sized(64, 96);
    check({
        {"empty", "", std::nullopt},
        {"seven bytes", std::string("DIM \x04\0\0", 7), std::nullopt},
        {"garbage", std::string(1000, '\xFF'), std::nullopt},
        {"negative length ends the chain", kBase + section("XXXX", "", -8) + section("DIM ", u16s({0, 0})),
         plain},
        {"negative length before the size", section("XXXX", "", -16) + kBase, std::nullopt},
        {"length past the end: the bytes that are there",
         kBase + section("STR ", stringTable({"T"}), 0x7FFFFFFF) + "", plain},
        {"length past the end carries the size", kEra + section("DIM ", u16s({64, 96}), 0x7FFFFFFF), plain},
        {"a last section cut inside its header", kBase + std::string("SPRP\x04\0", 6), plain},
        {"a jump back to the start loops until the budget ends", kBase + section("XXXX", "", -30), plain},
        {"a jump back past the start ends the chain", kBase + section("XXXX", "", -31), plain},
        {"unknown sections skipped", section("UNIT", std::string(36, 'x')) + kBase + section("TRIG", "x"),
         plain},
    });
}

} // namespace
} // namespace zelvane::testing
