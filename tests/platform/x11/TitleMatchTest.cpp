#include "platform/x11/TitleMatch.h"

#include <gtest/gtest.h>

namespace zelvane::x11 {
namespace {

struct Case {
    const char* wanted;
    std::optional<std::size_t> chosen;
};

TEST(TitleMatch, ExactMatchFirstThenTopmostPrefix)
{
    // Topmost first.
    const std::vector<std::string> titles = {"Brood war - extra", "Brood War", "Brood War", "Notepad"};
    const Case cases[] = {
        {"brood war", 1},           // exact beats a prefix match higher up; the topmost of two exact ones
        {"BROOD WAR - EXTRA", 0},   //
        {"brood", 0},               // prefix: the topmost
        {"Notepad ", std::nullopt}, // longer than every title
        {"Starcraft", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTitle(titles, c.wanted), c.chosen) << c.wanted;
}

TEST(TitleMatch, FoldsOnlyAsciiLetters)
{
    const std::vector<std::string> titles = {"Brood Wär", "[Map] é"};
    const Case cases[] = {
        {"brood wär", 0},
        {"Brood WÄr", std::nullopt}, // Ä and ä are different bytes
        {"{map} É", std::nullopt},   // [ and { differ by the same bit as A and a
        {"[MAP] é", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTitle(titles, c.wanted), c.chosen) << c.wanted;
}

TEST(TitleMatch, EmptyTitlePrefersAnUntitledWindowElseTheTopmost)
{
    EXPECT_EQ(chooseTitle({"Brood War", "", "Notepad"}, ""), 1u);
    EXPECT_EQ(chooseTitle({"Brood War", "Notepad"}, ""), 0u);
    EXPECT_EQ(chooseTitle({}, ""), std::nullopt);
}

} // namespace
} // namespace zelvane::x11
