#include "base/Ascii.h"
#include "base/PathText.h"
#include "base/Utf8.h"
#include "base/WineName.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelvane {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters)
{
    // "\xC3\x84" is "Ä" in UTF-8 and "\xC4" is "Ä" in Latin-1: neither may change.
    EXPECT_EQ(toAsciiUpper("(2)Blood Bath.scm \xC3\x84\xC4"), "(2)BLOOD BATH.SCM \xC3\x84\xC4");
    EXPECT_EQ(toAsciiLower("StarCraft [@] \xC3\x84\xC4"), "starcraft [@] \xC3\x84\xC4");
    EXPECT_TRUE(equalIgnoringAsciiCase("Brood War", "bROOD wAR"));
    EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));
    EXPECT_FALSE(equalIgnoringAsciiCase("Brood", "Brood War"));
}

// Listings come in any order; the entry chosen must not depend on it.
TEST(WineName, TheExactNameElseTheFirstInNameOrderThatDiffersOnlyInCase)
{
    struct Case {
        const char* wanted;
        std::vector<std::string> names;
        const char* found;
    };
    const Case cases[] = {
        {"maps", {"MAPS", "Maps", "maps", "mapsx"}, "maps"},
        {"maps", {"mAPS", "Maps", "MAPS"}, "MAPS"},
        {"Zelvane", {"zelvane", "Zelvan", "ZELVANE2"}, "zelvane"},
        {"m\xC3\xA4ps", {"M\xC3\x84PS", "M\xC3\xA4PS"}, "M\xC3\xA4PS"}, // only ASCII letters fold
        {"maps", {"map", "s"}, ""},
        {"maps", {}, ""},
    };
    for (Case c : cases) {
        std::sort(c.names.begin(), c.names.end());
        do {
            WineNameMatch match(c.wanted);
            for (const std::string& name : c.names)
                match.offer(name);
            EXPECT_EQ(match.found(), c.found) << c.wanted;
            EXPECT_EQ(match.exact(), match.found() == c.wanted) << c.wanted;
        } while (std::next_permutation(c.names.begin(), c.names.end()));
    }
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    char32_t code;
    std::size_t length;
    bool valid;
};

TEST(Utf8, DecodesTheFirstCharacterOrOneByte)
{
    const Utf8Case cases[] = {
        {"ascii", "A!", U'A', 1, true},
        {"two bytes", "\xC3\xA4x", U'ä', 2, true},
        {"three bytes", "\xE2\x82\xAC", U'€', 3, true},
        {"four bytes", "\xF0\x9F\x8E\xAE", U'\U0001F3AE', 4, true},
        {"overlong slash", "\xC0\xAF", 0xC0, 1, false},
        {"overlong three bytes", "\xE0\x80\xAF", 0xE0, 1, false},
        {"surrogate", "\xED\xA0\x80", 0xED, 1, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
        {"cut off", "\xE2\x82", 0xE2, 1, false},
        {"lone continuation", "\x80", 0x80, 1, false},
        {"Latin-1", "\xE4ra", 0xE4, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Char ch = decodeUtf8(c.bytes);
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.length, c.length);
        EXPECT_EQ(ch.valid, c.valid);
        EXPECT_EQ(isValidUtf8(c.bytes.substr(0, c.length)), c.valid);
    }
}

TEST(Utf8, EncodingRoundTripsEveryLength)
{
    for (char32_t code : {U'A', U'ß', U'€', U'\U0001F3AE', U'\U0010FFFF'}) {
        std::string bytes;
        appendUtf8(bytes, code);
        const Utf8Char back = decodeUtf8(bytes);
        EXPECT_TRUE(back.valid);
        EXPECT_EQ(back.code, code);
        EXPECT_EQ(back.length, bytes.size());
    }
}

TEST(PathText, ParentFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/games/sc/user.reg", "/games/sc"}, {"/user.reg", "/"}, {"user.reg", "."},
        {"/games/sc/maps/", "/games/sc"},    {"a//b", "a/"},     {"", "."},
    };
    for (const auto& [path, parent] : cases)
        EXPECT_EQ(parentFolder(path), parent) << path;
}

} // namespace
} // namespace zelvane
