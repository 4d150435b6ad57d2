#include "core/Report.h"
#include "fakes/CoreWiring.h"
#include "fakes/TempDir.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

class SelectMapTest : public ::testing::Test, protected CoreWiring {
protected:
    void SetUp() override
    {
        registry.WindowName = "Brood war";
        view.maps = {"/g/maps/(2)Valley.scm", "/g/maps/(4)Lost{F4}%x~.scx", "/g/maps/(8)Big.scm"};
        random.script = {1, 2};
    }
    static std::string reportFor(const std::string& name, const std::string& filter, const std::string& prior)
    {
        return escapeKeys(composeReportLine(name, filter, "15/12/2026 14:05:09", prior)) + "~";
    }
};

TEST_F(SelectMapTest, EmptyListOnlyWarns)
{
    view.maps.clear();
    procedures.SelectMap();
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{"warning", "No maps found"}}));
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_TRUE(keyboard.typed.empty());
    EXPECT_EQ(registry.PriorMap, kNoPriorMap);

    registry.PriorMap = "(2)Valley.scm";
    procedures.SelectMap();
    EXPECT_EQ(registry.PriorMap, "(2)Valley.scm");
}

TEST_F(SelectMapTest, ReportsEachPickNamingThePriorOne)
{
    view.filter = "whatever I typed";
    procedures.SelectMap();
    EXPECT_EQ(view.selected, 1);
    procedures.SelectMap();
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(windows.asked, (std::vector<std::string>{"Brood war", "Brood war"}));
    EXPECT_EQ(keyboard.typed, (std::vector<std::string>{
                                  reportFor("(4)Lost{F4}%x~.scx", "whatever I typed", kNoPriorMap),
                                  reportFor("(8)Big.scm", "whatever I typed", "(4)Lost{F4}%x~.scx"),
                              }));
    EXPECT_EQ(registry.PriorMap, "(8)Big.scm");
}

TEST_F(SelectMapTest, CopyQuestionDecidesTheCopyButTheReportGoesEitherWay)
{
    TempDir game;
    std::filesystem::create_directories(game / "maps");
    std::ofstream(game / "maps/(2)Valley.scm") << "map";
    registry.ScDir = game.path();
    view.maps = {game / "maps/(2)Valley.scm"};
    const std::string copy = game / "maps/Zelvane/(2)Valley.scm";
    struct Case {
        const char* name;
        std::deque<bool> answers;
        bool copies;
    };
    const Case cases[] = {{"No", {false}, false}, {"close box", {}, false}, {"Yes", {true}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.typed.clear();
        dialogs.shown.clear();
        dialogs.answers = c.answers;
        procedures.SelectMap();
        std::vector<FakeDialogs::Shown> expected{{"confirm", copyQuestion("(2)Valley.scm")}};
        if (c.copies)
            expected.push_back({"information", "Map(2)Valley.scm was copied  to " + copy});
        EXPECT_EQ(dialogs.shown, expected);
        EXPECT_EQ(std::filesystem::exists(copy), c.copies);
        EXPECT_EQ(keyboard.typed.size(), 1u);
    }
}

TEST_F(SelectMapTest, NothingIsTypedUnlessTheNamedWindowHasTheFocus)
{
    for (Activation result : {Activation::NotFound, Activation::FoundNotFocused}) {
        windows.result = result;
        procedures.SelectMap();
    }
    EXPECT_TRUE(keyboard.typed.empty());
    EXPECT_EQ(registry.PriorMap, "(8)Big.scm") << "the pick is remembered all the same";
}

TEST_F(SelectMapTest, AnEmptyWindowNameNamesNoWindow)
{
    registry.WindowName.clear(); // a first run
    procedures.SelectMap();
    EXPECT_TRUE(windows.asked.empty()) << "nothing is activated";
    EXPECT_TRUE(keyboard.typed.empty());
    EXPECT_EQ(registry.PriorMap, "(4)Lost{F4}%x~.scx");
}

} // namespace
} // namespace zelvane::testing
