/*
 * Feeds hand-built product.db bytes to the reader that looks up a product's install folder by its
 * uid. The first test works on bytes in memory, whole, damaged or with unfamiliar fields; the
 * second goes through a file and checks what is refused before the content matters. A result of
 * nullopt means that no usable folder was found.
 */
#include "platform/wine/ProductDb.h"

#include "fakes/ProductDbBytes.h"
#include "fakes/TempDir.h"
#include "platform/winereg/StoreTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace zelvane {
namespace {

using testing::productDbBytes;
using testing::ProductInstallRecord;
using testing::protoBytes;
using testing::protoVarint;

const ProductInstallRecord kAgent{"agent", "agent", "C:/ProgramData/Battle.net/Agent"};
const ProductInstallRecord kOther{"s2", "s2", "C:/Program Files (x86)/StarCraft II"};
const ProductInstallRecord kGame{"s1", "s1", "C:/Program Files (x86)/StarCraft"};

TEST(ProductDbTest, FindsTheGamesInstallAmongBattleNetsAndOnlyInWholeRecords)
{
    const std::string whole = productDbBytes({kAgent, kOther, kGame});
    // The same entry as the last one in whole, so cutting half its length off whole damages the
    // game's entry and leaves the two before it intact.
    const std::string gameEntry = productDbBytes({kGame});
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> found;
    };
    // A tag is the field number shifted left by 3 plus the wire type: 1 << 3 | 2 is 10, field 1
    // with a length before its bytes. Damage after a complete entry keeps the result already read,
    // while damage before it hides the entry, unless the outer length still allows stepping over
    // it.
    const Case cases[] = {
        {"among Battle.net's own and another game's", whole, kGame.installPath},
        {"named by its uid alone", productDbBytes({{"s1", "", "D:/Games/StarCraft"}}), "D:/Games/StarCraft"},
        {"another game only", productDbBytes({kAgent, kOther}), std::nullopt},
        {"recorded with no folder", productDbBytes({{"s1", "s1", ""}}), std::nullopt},
        {"empty", "", std::nullopt},
        {"the game's entry cut short", whole.substr(0, whole.size() - gameEntry.size() / 2), std::nullopt},
        {"a length past the end", protoVarint(1 << 3 | 2) + protoVarint(1u << 31) + gameEntry, std::nullopt},
        {"a number that never ends", gameEntry + std::string(20, '\xff'), kGame.installPath},
        {"an entry's inner length past its own end",
         protoBytes(1, protoBytes(2, "s1") + protoVarint(3 << 3 | 2) + protoVarint(200) + "x") + gameEntry,
         kGame.installPath},
        {"fixed-size fields stepped over",
         protoVarint(9 << 3 | 1) + std::string(8, '\0') + protoVarint(10 << 3 | 5) + std::string(4, '\0') +
             gameEntry,
         kGame.installPath},
        {"an old group marker ends the reading", protoVarint(11 << 3 | 3) + gameEntry, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(productInstallPath(c.bytes, "s1"), c.found) << c.what;
}

TEST(ProductDbTest, ReadsOnlyARegularFileOfBoundedSize)
{
    testing::TempDir dir;
    const std::string file = dir / "product.db";
    testing::writeBytes(file, productDbBytes({kGame}));
    EXPECT_EQ(productInstallPathIn(file, "s1"), kGame.installPath);
    // Growing the file leaves the valid entry at its start, so only the size, one byte over the
    // limit, can cause the refusal.
    std::filesystem::resize_file(file, kProductDbLimit + 1);
    EXPECT_EQ(productInstallPathIn(file, "s1"), std::nullopt) << "too large";
    EXPECT_EQ(productInstallPathIn(dir.path(), "s1"), std::nullopt) << "a folder";
    EXPECT_EQ(productInstallPathIn(dir / "missing", "s1"), std::nullopt);
}

} // namespace
} // namespace zelvane
