#include "platform/winereg/RegText.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvane::reg {
namespace {

std::string escapeText(std::u16string_view units, std::string_view specials)
{
    std::string out;
    appendEscapedText(out, units, specials);
    return out;
}

TEST(RegText, AnyByteStringSurvivesUtf16)
{
    const std::string cases[] = {
        "",
        "plain ASCII",
        "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", // two, three and four byte sequences
        "caf\xe9",                                               // Latin-1, not UTF-8
        "\xff\xfe\x80",                                          // bytes that never start a sequence
        "\xc3",                                                  // a sequence cut short
        "\xc0\xaf",                                              // overlong "/"
        "\xed\xa0\x80\xed\xb0\x80",                              // encoded surrogates
        "\xf4\x90\x80\x80",                                      // beyond U+10FFFF
        "\xed\xb2\x80x",                                         // what an escaped byte would encode to
        std::string("nul\0inside", 10),
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(fromUtf16(toUtf16(bytes)), bytes) << bytes;
}

TEST(RegText, ForeignLoneSurrogatesReadAsReplacement)
{
    EXPECT_EQ(fromUtf16(u"a\xd800"
                        u"b"),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(fromUtf16(u"\xdc00"), "\xef\xbf\xbd");
    EXPECT_EQ(fromUtf16(u"\xdce9"), "\xe9"); // an escaped byte
}

TEST(RegText, EscapesLikeTheRegistryWritesThem)
{
    struct Case {
        std::u16string units;
        std::string written;
    };
    const Case cases[] = {
        {u"C:\\Games\\\"x\"", R"(C:\\Games\\\"x\")"},
        {u"\u00e9!", R"(\xe9!)"},
        {u"\u00e91", R"(\x00e91)"}, // a hex digit follows: the full four digits
        {u"\u00e9f", R"(\x00e9f)"},
        {u"\U0001F600", R"(\xd83d\xde00)"},
        {u"\t\n\r\x1b", R"(\t\n\r\e)"},
        {std::u16string(u"\0a\0"
                        u"7\x01",
                        5),
         R"(\0a\0007\1)"}, // octal digits follow: three digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeText(c.units, "\""), c.written);
        std::u16string back;
        EXPECT_EQ(unescapeText(c.written + "\" rest", '"', back), c.written.size() + 1);
        EXPECT_EQ(back, c.units) << c.written;
    }
    EXPECT_EQ(escapeText(u"a[b]", "[]"), R"(a\[b\])");
}

TEST(RegText, ReadsWhatHandWrittenFilesHold)
{
    struct Case {
        std::string written;
        std::u16string units;
    };
    const Case cases[] = {
        {"\\x41\\x4a\\x4", u"AJ\x04"},
        {"\\x12345", u"\x1234"
                     u"5"}, // four digits at most
        {"\\xg", u"xg"},    // no digit: the letter itself
        {"\\101\\0", std::u16string(u"A\0", 2)},
        {"\\q\\[", u"q["}, // other escapes stand for the character
        {"Caf\xc3\xa9", u"Caf\u00e9"},
    };
    for (const Case& c : cases) {
        std::u16string back;
        EXPECT_NE(unescapeText(c.written + "\"", '"', back), std::string_view::npos);
        EXPECT_EQ(back, c.units) << c.written;
    }
    std::u16string unused;
    EXPECT_EQ(unescapeText("no end \\\"", '"', unused), std::string_view::npos);
}

} // namespace
} // namespace zelvane::reg
