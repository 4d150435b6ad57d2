#include "core/Report.h"
#include "core/ReportDelivery.h"
#include "fakes/CoreWiring.h"
#include "fakes/TempDir.h"
#include "platform/EscapeKeys.h"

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

// Names are the file system's bytes: UTF-8 is typed as it is, and a name that is not (archives made on
// Korean or Western Windows unpack to CP949 or 1252 names) as the text it is in the code page that makes
// it text; bytes that are text in none become U+FFFD, which the keyboard leaves out with one box. The
// prior map is read alike, and kept as its bytes.
TEST_F(SelectMapTest, NamesThatAreNotUtf8AreReportedAsTheTextTheyAre)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8 stays, even where it would read as Korean", "(2)Caf\xC3\xA9 \xC3\xA9t\xC3\xA9.scx",
         "(2)Café été.scx"},
        {"CP949", "(4)\xbc\xad\xc5\xb6.scx", "(4)서킷.scx"},
        {"1252", "(2)Caf\xE9.scx", "(2)Café.scx"},
        {"neither", std::string(3, '\x90') + ".\x90.scx", "\uFFFD\uFFFD\uFFFD.\uFFFD.scx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.maps = {"/g/maps/" + c.bytes};
        random.script = {0, 0};
        keyboard.typed.clear();
        procedures.SelectMap();
        procedures.SelectMap();
        EXPECT_EQ(keyboard.typed.back(), reportFor(c.text, view.filter, c.text));
        EXPECT_EQ(registry.PriorMap, c.bytes);
    }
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

TEST_F(SelectMapTest, TheReportWaitsForThePlayerWhereTheDesktopRefusesAndIsNeverSilent)
{
    using Wait = ReportNotice::Wait;
    constexpr Activation Found = Activation::FoundNotFocused;
    struct Case {
        const char* name;
        std::vector<Activation> activations;
        bool playerFocus;
        Wait waitEnds;
        bool focusKept;
        bool typed;
        bool waited;
        std::string told;
    };
    const std::string name = "Brood war";
    const Case cases[] = {
        {"focused at once", {Activation::Focused}, false, Wait::TimedOut, true, true, false, ""},
        {"focused when asked again",
         {Found, Activation::Focused},
         false,
         Wait::TimedOut,
         true,
         true,
         false,
         ""},
        {"no such window",
         {Activation::NotFound},
         false,
         Wait::TimedOut,
         true,
         false,
         false,
         noWindowText(name)},
        {"the player's click", {Found}, true, Wait::TimedOut, true, true, true, ""},
        {"no click in time", {Found}, false, Wait::TimedOut, true, false, true, notFocusedText(name)},
        {"cancelled", {Found}, false, Wait::Cancelled, true, false, true, ""},
        {"the focus moved away",
         {Activation::Focused},
         false,
         Wait::TimedOut,
         false,
         true,
         false,
         focusLostText(name)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.results = c.activations;
        windows.asked.clear();
        windows.playerFocus = c.playerFocus;
        notice.waited.clear();
        notice.told.clear();
        notice.settles = 0;
        notice.waitEnds = c.waitEnds;
        keyboard.typed.clear();
        keyboard.focusKept = c.focusKept;

        procedures.SelectMap();
        EXPECT_EQ(keyboard.typed.size(), c.typed ? 1u : 0u);
        EXPECT_EQ(notice.waited, c.waited ? std::vector{waitingText(name)} : std::vector<std::string>{});
        EXPECT_EQ(notice.told, c.told.empty() ? std::vector<std::string>{} : std::vector{c.told});
        EXPECT_EQ(windows.asked.size(), c.activations.size() == 1 && c.activations[0] != Found ? 1u : 2u)
            << "asked once more, only after a first refusal";
        EXPECT_EQ(notice.settles, static_cast<int>(windows.asked.size())) << "each ask after our boxes went";
    }
    EXPECT_FALSE(registry.PriorMap.empty()) << "the pick is remembered all the same";
}

// A report that stopped while it was typed says why: the player may have to type the rest, or let go of a
// key and try again.
TEST_F(SelectMapTest, AReportStoppedWhileTypedSaysWhy)
{
    const std::string name = "Brood war";
    const std::pair<TypingStop, std::string> cases[] = {
        {TypingStop::FocusLost, focusLostText(name)},
        {TypingStop::WindowClosed, windowClosedText(name)},
        {TypingStop::KeyHeldBefore, keyHeldBeforeText()},
        {TypingStop::KeyHeld, keyHeldText()},
    };
    for (const auto& [stop, told] : cases) {
        SCOPED_TRACE(told);
        windows.results = {Activation::Focused};
        notice.told.clear();
        keyboard.focusKept = false;
        keyboard.stop = stop;
        procedures.SelectMap();
        EXPECT_EQ(notice.told, std::vector{told});
    }
}

// The desktop's dialog comes before the game's window is brought forward; after a refusal nothing is
// typed, nor is the window touched.
TEST_F(SelectMapTest, WhereTheDesktopAsksFirstThePlayerLearnsWhyAndARefusalTypesNothing)
{
    struct Case {
        const char* name;
        TypingConsent consent;
        std::string refusal;
        std::vector<std::string> told;
    };
    const std::string refused = "the desktop did not allow Zelvane to type into the game";
    const Case cases[] = {
        {"asked once", TypingConsent::AskedOnce, "", {desktopAsksText(TypingConsent::AskedOnce)}},
        {"asked each run", TypingConsent::AskedEachRun, "", {desktopAsksText(TypingConsent::AskedEachRun)}},
        {"remembered", TypingConsent::NotAsked, "", {}},
        {"refused",
         TypingConsent::AskedOnce,
         refused,
         {desktopAsksText(TypingConsent::AskedOnce), "Report not typed: " + refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.consent = c.consent;
        keyboard.refusal = c.refusal;
        keyboard.typed.clear();
        windows.asked.clear();
        notice.told.clear();
        procedures.SelectMap();
        EXPECT_EQ(notice.told, c.told);
        EXPECT_EQ(keyboard.typed.size(), c.refusal.empty() ? 1u : 0u);
        EXPECT_EQ(windows.asked.size(), c.refusal.empty() ? 1u : 0u);
    }
    EXPECT_NE(desktopAsksText(TypingConsent::AskedOnce).find("will not ask again"), std::string::npos);
}

TEST_F(SelectMapTest, AnEmptyWindowNameNamesNoWindowAndSaysSo)
{
    registry.WindowName.clear(); // a first run
    procedures.SelectMap();
    EXPECT_TRUE(windows.asked.empty()) << "nothing is activated";
    EXPECT_TRUE(keyboard.typed.empty());
    EXPECT_EQ(notice.told, std::vector{noWindowNameText()});
    EXPECT_EQ(registry.PriorMap, "(4)Lost{F4}%x~.scx");
}

} // namespace
} // namespace zelvane::testing
