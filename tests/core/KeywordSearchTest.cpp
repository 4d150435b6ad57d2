#include "fakes/CoreWiring.h"

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

TEST(KeywordSearch, FindsTheLastEntryWhoseFileNameContainsTheKeyword)
{
    CoreWiring f;
    f.view.maps = {"/g/maps/valley/(4)Lost.scm",     "/g/maps/(2)Valley.scm",
                   "/g/maps/sub/(4)Lost Temple.scx", "/g/maps/(8)Big Game Hunters.scm",
                   "/g/maps/Caf\xe9\xff.scx",        "/g/maps/\xc3\xa9t\xc3\xa9.scm"};
    struct Case {
        const char* keyword;
        const char* found;
    };
    const Case cases[] = {
        {"valley", "/g/maps/(2)Valley.scm"},        // letters without regard to case
        {"lost", "/g/maps/sub/(4)Lost Temple.scx"}, // the later of two matches
        {"maps", ""},                               // only the file name counts, not the folders
        {"", ""},                                   // an empty keyword occurs nowhere
        {"(8)", "/g/maps/(8)Big Game Hunters.scm"}, // other characters exactly
        {"\xe9\xff", "/g/maps/Caf\xe9\xff.scx"},    // bytes that are not UTF-8
        {"\xc3\x89", ""},                           // non-ASCII letters compare exactly
        {"nowhere", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(f.procedures.FindMapByKeyword(c.keyword), c.found);
    }
}

TEST(KeywordSearch, SearchOffersTheFoundMapAndCopiesOnlyOnYes)
{
    CoreWiring f;
    f.view.maps = {"/g/maps/(2)Valley.scm"};
    f.registry.ScDir = "/nonexistent-game";
    f.dialogs.answers = {false};
    f.procedures.SearchAndOfferCopy("VALLEY");
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text,
              "Map (2)Valley.scm selected do you want to copy this map to the Zelvane "
              "directory inside the starcraft maps directory?");
    EXPECT_TRUE(f.shell.deleted.empty()) << "No copies nothing";
}

} // namespace
} // namespace zelvane::testing
