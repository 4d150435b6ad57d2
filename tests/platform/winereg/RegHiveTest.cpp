#include "platform/winereg/RegHive.h"

#include "fakes/HiveText.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvane::reg {
namespace {

const std::string kTop = "WINE REGISTRY Version 2\n";

const auto kWhen = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
// The same moment twice: seconds since 1970, then in hex the 100 ns steps since 1601 that Windows
// counts. (1700000000 + 11644473600) * 10000000 is 0x1da1747c66d0000. It must change together with
// kWhen.
const std::string kStamp = "1700000000\n#time=1da1747c66d0000\n";

// A file the program does not change is written back byte for byte. A key it changes is written once, in
// the registry's form, where its first section was: its sections merged, its comments kept with the value
// below them, blank lines within it left out, its lines ended as its header line was. Every other key keeps
// its bytes, CRs and odd blanks included.
TEST(RegHive, TheChangedKeyIsWrittenOnceInTheRegistrysFormAndTheRestKeepsEveryByte)
{
    struct Case {
        const char* what;
        std::string file;
        std::string written; // after "n" is set to "2" in the key "\A"
    };
    const Case cases[] = {
        {"already in form", "\n[a] 1\n\"v\"=\"1\"\n\n[b] 2\n#time=1\n\"w\"=dword:00000001\n",
         "\n[a] " + kStamp + "\"v\"=\"1\"\n\"n\"=\"2\"\n\n[b] 2\n#time=1\n\"w\"=dword:00000001\n"},
        {"a key read again", "\n[a] 1\n\"v\"=\"1\"\n\n[b] 2\n\"w\"=\"x\"\n\n[A] 3\n\"V\"=\"2\"\n#time=5\n",
         "\n[a] " + kStamp + "\"v\"=\"2\"\n\"n\"=\"2\"\n\n[b] 2\n\"w\"=\"x\"\n"},
        {"a value read again", "[a] 1\n\"v\"=\"1\"\n\"V\"=\"2\"\n",
         "\n[a] " + kStamp + "\"v\"=\"2\"\n\"n\"=\"2\"\n"},
        {"an option after a value", "[a] 1\n\"v\"=\"1\"\n#class=\"x\"\n",
         "\n[a] 1700000000\n#class=\"x\"\n#time=1da1747c66d0000\n\"v\"=\"1\"\n\"n\"=\"2\"\n"},
        {"an option read again", "[a] 1\n#class=\"x\"\n#class=\"y\"\n",
         "\n[a] 1700000000\n#class=\"y\"\n#time=1da1747c66d0000\n\"n\"=\"2\"\n"},
        {"comments and blank lines in the key", "[a] 1\n;comment\n\n\"v\"=\"1\"\n;; last\n\n\n",
         "\n[a] " + kStamp + ";comment\n\"v\"=\"1\"\n\"n\"=\"2\"\n;; last\n"},
        {"comments of a key read again", "[a] 1\n;one\n\"v\"=\"1\"\n\n[b] 2\n\n[a] 3\n;two\n\"v\"=\"3\"\n",
         "\n[a] " + kStamp + ";one\n;two\n\"v\"=\"3\"\n\"n\"=\"2\"\n\n[b] 2\n"},
        {"CRs, blanks and empty path parts",
         "  [\\\\a\\\\]   1\r\n  \"v\" = str:\"1\"\r\n\r\n  [b]   2\r\n\"w\"=\"x\"\r\n;note\r\n",
         "\r\n[a] 1700000000\r\n#time=1da1747c66d0000\r\n\"v\"=\"1\"\r\n\"n\"=\"2\"\r\n\r\n  [b]   "
         "2\r\n\"w\"=\"x\"\r\n;note\r\n"},
        {"no last newline", "[b]\n\"w\"=\"1\"", "[b]\n\"w\"=\"1\"\n\n[A] " + kStamp + "\"n\"=\"2\"\n"},
        {"Wine's notes at the top, a blank line between them",
         ";; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n[a] 1\n\"v\"=\"1\"\n",
         ";; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n[a] " + kStamp +
             "\"v\"=\"1\"\n\"n\"=\"2\"\n"},
        {"an empty file", "", "\n[A] " + kStamp + "\"n\"=\"2\"\n"},
    };
    for (const Case& c : cases) {
        const std::string file = c.file.empty() ? "" : kTop + c.file;
        std::optional<Hive> hive = Hive::parse(file);
        ASSERT_TRUE(hive) << c.what;
        EXPECT_EQ(testing::hiveText(*hive), c.file.empty() ? kTop : file) << c.what;
        hive->setTexts("\\A", {{"n", "2"}}, kWhen);
        EXPECT_EQ(testing::hiveText(*hive), kTop + c.written) << c.what;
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

    hive->setTexts("\\SOFTWARE\\Maker", {{"name", "z"}, {"New", "caf\xe9"}}, kWhen);
    hive->createKey("\\Other", kWhen); // exists: unchanged
    hive->createKey("\\Added\\Key", kWhen);
    EXPECT_EQ(testing::hiveText(*hive),
              kTop + "\n[Software\\\\Maker] 1700000000\n#time=1da1747c66d0000\n\"Name\"=\"z\"\n"
                     "\"Count\"=dword:00000001\n\"Extra\"=\"y\"\n\"New\"=\"caf\\xdce9\"\n"
                     "\n[Other] 1\n"
                     "\n[Added\\\\Key] 1700000000\n#time=1da1747c66d0000\n");
    EXPECT_EQ(hive->values("\\software\\maker").text("new"), "caf\xe9");
}

} // namespace
} // namespace zelvane::reg
