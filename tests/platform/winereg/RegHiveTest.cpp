#include "platform/winereg/RegHive.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvane::reg {
namespace {

const std::string kTop = "WINE REGISTRY Version 2\n";

// The writer copies a section whose lines are already in its own form, and writes any other afresh; either
// way each key comes out once, in the registry's form.
TEST(RegHive, EachKeyIsWrittenOnceInTheRegistrysForm)
{
    struct Case {
        const char* what;
        std::string file;
        std::string written;
    };
    const Case cases[] = {
        {"already in form", "\n[a] 1\n\"v\"=\"1\"\n\n[b] 2\n#time=1\n\"w\"=dword:00000001\n",
         "\n[a] 1\n\"v\"=\"1\"\n\n[b] 2\n#time=1\n\"w\"=dword:00000001\n"},
        {"a key read again", "\n[a] 1\n\"v\"=\"1\"\n\n[b] 2\n\"w\"=\"x\"\n\n[A] 3\n\"V\"=\"2\"\n#time=5\n",
         "\n[a] 1\n#time=5\n\"v\"=\"2\"\n\n[b] 2\n\"w\"=\"x\"\n"},
        {"a value read again", "[a] 1\n\"v\"=\"1\"\n\"V\"=\"2\"\n", "\n[a] 1\n\"v\"=\"2\"\n"},
        {"an option after a value", "[a] 1\n\"v\"=\"1\"\n#time=2\n", "\n[a] 1\n#time=2\n\"v\"=\"1\"\n"},
        {"an option read again", "[a] 1\n#time=1\n#time=2\n", "\n[a] 1\n#time=2\n"},
        {"a comment in a section", "[a] 1\n;comment\n\"v\"=\"1\"\n", "\n[a] 1\n\"v\"=\"1\"\n"},
        {"blank lines", "[a] 1\n\n\"v\"=\"1\"\n\n\n", "\n[a] 1\n\"v\"=\"1\"\n"},
        {"CRs", "[a] 1\r\n\"v\"=\"1\"\r\n", "\n[a] 1\n\"v\"=\"1\"\n"},
        {"blanks", "  [a]   1\n  \"v\" = \"1\"\n", "\n[a] 1\n\"v\"=\"1\"\n"},
        {"empty path parts", "[\\\\a\\\\\\\\b]\n\"v\"=str:\"1\"\n", "\n[a\\\\b]\n\"v\"=\"1\"\n"},
        {"no last newline", "[a]\n\"v\"=\"1\"", "\n[a]\n\"v\"=\"1\"\n"},
        {"Wine's notes at the top, a blank line between them",
         ";; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n[a] 1\n\"v\"=\"1\"\n",
         ";; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n[a] 1\n\"v\"=\"1\"\n"},
    };
    for (const Case& c : cases) {
        std::optional<Hive> hive = Hive::parse(kTop + c.file);
        ASSERT_TRUE(hive) << c.what;
        EXPECT_EQ(hive->format(), kTop + c.written) << c.what;
    }
}

TEST(RegHive, KeysAreFoundAndChangedByTheProgramsPaths)
{
    std::optional<Hive> hive =
        Hive::parse(kTop + "\n[Software\\\\Maker] 1\n\"Name\"=\"x\"\n\"Count\"=dword:00000001\n"
                           "\n[Other] 1\n\n[software\\\\MAKER] 2\n\"Extra\"=\"y\"\n");
    ASSERT_TRUE(hive);
    EXPECT_TRUE(hive->keyExists("\\SOFTWARE\\maker"));
    EXPECT_TRUE(hive->keyExists("Software")); // a key lies below it
    EXPECT_TRUE(hive->keyExists(""));
    EXPECT_FALSE(hive->keyExists("\\Software\\Mak"));
    KeyValues values = hive->values("\\software\\maker\\");
    EXPECT_EQ(values.text("NAME"), "x");
    EXPECT_EQ(values.text("extra"), "y");
    EXPECT_EQ(values.text("Count"), std::nullopt); // not a text
    EXPECT_EQ(values.text("Missing"), "");
    EXPECT_FALSE(values.contains("Missing"));

    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    hive->setTexts("\\SOFTWARE\\Maker", {{"name", "z"}, {"New", "caf\xe9"}}, when);
    hive->createKey("\\Other", when); // exists: unchanged
    hive->createKey("\\Added\\Key", when);
    EXPECT_EQ(hive->format(), kTop +
                                  "\n[Software\\\\Maker] 1700000000\n#time=1da1747c66d0000\n\"Name\"=\"z\"\n"
                                  "\"Count\"=dword:00000001\n\"Extra\"=\"y\"\n\"New\"=\"caf\\xdce9\"\n"
                                  "\n[Other] 1\n"
                                  "\n[Added\\\\Key] 1700000000\n#time=1da1747c66d0000\n");
    EXPECT_EQ(hive->values("\\software\\maker").text("new"), "caf\xe9");
}

} // namespace
} // namespace zelvane::reg
