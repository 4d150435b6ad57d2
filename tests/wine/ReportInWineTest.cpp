// The report typed into a real Wine window, as the game receives it.

// gtest first: Xlib defines None and Bool as macros, which gtest uses as names.
#include <gtest/gtest.h>

#include "WineSession.h"
#include "xserver/KeyboardMapping.h"
#include "xserver/PrivateServerTest.h"

#include "core/CommonProcedures.h"
#include "core/Report.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/keys/SendKeys.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/x11/Polling.h"
#include "platform/x11/WindowReading.h"
#include "platform/x11/X11KeySink.h"
#include "platform/x11/X11WindowActivator.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

// The boxes, recorded as FakeDialogs does. A real "SendKeys" box takes the focus, and may leave it
// elsewhere when it closes: `onKeyBox` can do the same.
class Boxes final : public Dialogs {
public:
    FakeDialogs recorded;
    std::function<void()> onKeyBox;

    bool confirm(const std::string& text) override { return recorded.confirm(text); }
    void information(const std::string& text) override { recorded.information(text); }
    void warning(const std::string& text) override { recorded.warning(text); }
    void error(const std::string& text) override { recorded.error(text); }
    void plain(const std::string& caption, const std::string& text) override
    {
        recorded.plain(caption, text);
        if (onKeyBox)
            onKeyBox();
    }
};

// The real keyboard, whose first Enter is followed by `steal`, which takes the focus to another window.
class FocusThief final : public KeySink {
public:
    FocusThief(KeySink& keyboard, std::function<void()> steal)
        : m_keyboard(keyboard), m_steal(std::move(steal))
    {
    }
    bool beginTyping() override { return m_keyboard.beginTyping(); }
    std::optional<KeyUnit> keysFor(char32_t ch) override { return m_keyboard.keysFor(ch); }
    std::optional<KeyUnit> keysFor(NamedKey key) override
    {
        auto keys = m_keyboard.keysFor(key);
        if (key == NamedKey::Enter)
            m_enter = keys;
        return keys;
    }
    std::optional<KeyUnit> keysFor(KeyPlace place, bool shift) override
    {
        return m_keyboard.keysFor(place, shift);
    }
    bool type(const KeyUnit& keys) override
    {
        const bool sent = m_keyboard.type(keys);
        if (keys == m_enter)
            if (auto steal = std::exchange(m_steal, nullptr))
                steal();
        return sent;
    }
    bool setModifier(Modifier modifier, bool down) override { return m_keyboard.setModifier(modifier, down); }
    void keepFocus() override { m_keyboard.keepFocus(); }
    bool hasFocus() override { return m_keyboard.hasFocus(); }
    void endTyping() override { m_keyboard.endTyping(); }

private:
    KeySink& m_keyboard;
    std::function<void()> m_steal;
    std::optional<KeyUnit> m_enter;
};

class ReportInWine : public PrivateServerTest<true> {
protected:
    static void SetUpTestSuite()
    {
        PrivateServerTest::SetUpTestSuite();
        if (s_server)
            s_wine = WineSession::start(*s_server);
        // Key codes are lent with a record of them, kept in the suite's own state folder.
        s_state = std::make_unique<TempDir>();
        ::setenv("XDG_STATE_HOME", s_state->path().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        ::unsetenv("XDG_STATE_HOME");
        s_state.reset();
        s_wine.reset();
        PrivateServerTest::TearDownTestSuite();
    }

    static std::string record() { return *s_state / "zelvane/spare-keys"; }

    void SetUp() override
    {
        PrivateServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!s_wine && WineSession::why().wineMissing)
            GTEST_SKIP() << WineSession::why().message;
        ASSERT_TRUE(s_wine) << WineSession::why().message;
        ASSERT_TRUE(server().setKeyboard({"us"}));
    }

    static WineSession& wine() { return *s_wine; }

    // "Select Map" with one map in the list, the report going to the window named `windowName`;
    // returns the line the report is expected to be.
    std::string selectMap(const std::string& mapName, const std::string& windowName = "Brood war")
    {
        view.maps = {"/game/maps/" + mapName};
        registry.WindowName = windowName;
        const std::string prior = registry.PriorMap.empty() ? kNoPriorMap : registry.PriorMap;
        procedures.SelectMap();
        return composeReportLine(mapName, view.filter, "15/12/2026 14:05:09", prior);
    }

    std::vector<std::string> keyBoxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.recorded.shown)
            if (box.kind == "SendKeys")
                texts.push_back(box.text);
        return texts;
    }

    // Presses Enter in the window named `title`, so that what it received so far shows as a line.
    void pressEnterIn(const std::string& title)
    {
        ASSERT_EQ(windows.ActivateWindow(title), Activation::Focused);
        SendKeysTyper(keySink, dialogs).SendKeys("~", false);
    }

    static inline std::unique_ptr<WineSession> s_wine;
    static inline std::unique_ptr<TempDir> s_state;

    FakeStore store;
    Boxes dialogs;
    FakeMainView view;
    PosixFileSystem fileSystem;
    FakeShell shell;
    FakeClock clock;
    FakeRandom random;
    X11WindowActivator windows;
    X11KeySink keySink;
    SendKeysTyper keyboard{keySink, dialogs};
    FakeNotice notice;
    FakeGameFolders gameFolders;
    IconvCodePages codePages;
    FScRegistry registry{store, dialogs, view, gameFolders};
    FCommonProcedures procedures{registry, view, view,
                                 MapServices{fileSystem, shell, dialogs, clock, random, windows, keyboard,
                                             notice, gameFolders, codePages}};
};

// Every character arrives: those a person can type on the layout, dead-key characters too (^ ` ´ on de
// exist only as dead keys), and those no key makes (Korean, Cyrillic on a Latin layout, € on us) through a
// key code lent for the report; the keyboard map is as it was afterwards.
TEST_F(ReportInWine, ReportsArriveExactOnEachLayout)
{
    struct Case {
        std::vector<std::string> layout;
        std::string mapName;
        std::string priorMap = {};
    };
    const Case cases[] = {
        {{"us"}, "(4)Lost {Temple}[v2] ~+^%@\\|.scx"},
        {{"de"}, "(2)Größe {x}[y] ~+%@\\|äöüß€.scx"},
        {{"de"}, "(4)Lost^x `´ éèêÊ Île.scx"},
        {{"fr"}, "(2)Forêt Noël ô^~ Ève.scx"},
        {{"es"}, "(2)Montaña á é í ó ú Ü ^` ¨.scx"},
        {{"us"}, "(4)서킷브레이커.scx", "(2)Москва €1.scx"},
        {{"de"}, "(4)서킷브레이커.scx", "(2)Москва €1.scx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout[0] + " " + c.mapName);
        ASSERT_TRUE(server().setKeyboard(c.layout));
        const std::vector<KeySym> before = keyboardMapping(display());
        registry.PriorMap = c.priorMap;
        dialogs.recorded.shown.clear();
        WineReceiver game(wine(), "Brood War");
        ASSERT_TRUE(game.ready());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(game.nextLine(), selectMap(c.mapName));
        EXPECT_EQ(keyBoxes(), std::vector<std::string>{});
        EXPECT_EQ(keyboardMapping(display()), before);
    }
}

// The later edition's program runs from its install's x86_64 folder, under the name the game's program has.
TEST_F(ReportInWine, ReachesTheLaterEditionsProgramByTheDefaultWindowName)
{
    TempDir install;
    for (const char* folder : {"/Data/data", "/Maps", "/x86_64"})
        std::filesystem::create_directories(install / folder);
    std::ofstream(install / ".build.info") << "Branch!STRING:0|Active!DEC:1\n";
    const std::string program = install / "x86_64/StarCraft.exe";
    std::filesystem::copy_file(ZELVANE_WINE_RECEIVER, program);
    WineReceiver game(wine(), "Brood War", {}, program);
    ASSERT_TRUE(game.ready());

    store.keys[FakeStore::id(StoreRoot::CurrentUser, kProgramKey)] = {{"starcraftexe", {program}}};
    registry.LoadSettings();
    ASSERT_EQ(registry.WindowName, kDefaultWindowName);
    EXPECT_EQ(game.nextLine(), selectMap("(2)Shipped.scm", registry.WindowName));
}

// A name from an archive made on Korean Windows is CP949, not UTF-8: it arrives as its Korean text. Bytes
// that are text in no code page are left out, with one box for all of them.
TEST_F(ReportInWine, NamesThatAreNotUtf8ArriveAsTheTextTheyAre)
{
    WineReceiver game(wine(), "Brood War");
    ASSERT_TRUE(game.ready());
    const std::string korean = "(4)\xbc\xad\xc5\xb6\xba\xea\xb7\xb9\xc0\xcc\xc4\xbf.scx";
    selectMap(korean);
    const std::string time = "15/12/2026 14:05:09";
    EXPECT_EQ(game.nextLine(), composeReportLine("(4)서킷브레이커.scx", view.filter, time, kNoPriorMap));
    const std::string undecodable = std::string(199, '\x90') + ".\x90.scx";
    selectMap(undecodable);
    EXPECT_EQ(game.nextLine(), composeReportLine("..scx", view.filter, time, "(4)서킷브레이커.scx"));
    EXPECT_EQ(keyBoxes(), std::vector<std::string>{"Invalid KeyName"});
}

TEST_F(ReportInWine, ReachesTheWindowBehindAnotherMinimisedOrInAVirtualDesktop)
{
    struct Case {
        const char* name;
        WineReceiver::Options options;
    };
    const Case cases[] = {
        {"behind another", {}},
        {"minimised", {.minimized = true, .desktop = {}}},
        {"in a virtual desktop", {.minimized = false, .desktop = "Game"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WineReceiver game(wine(), "Brood War", c.options);
        ASSERT_TRUE(game.ready());
        // The desktop's title as this Wine gives it: "Game - Wine desktop" up to Wine 8, "Game - Wine
        // Desktop" since.
        if (!c.options.desktop.empty()) {
            EXPECT_TRUE(findTitledWindow(wine().display(), "Game - Wine desktop") ||
                        findTitledWindow(wine().display(), "Game - Wine Desktop"));
        }
        WineReceiver chat(wine(), "Chat");
        ASSERT_TRUE(chat.ready());
        ASSERT_EQ(windows.ActivateWindow("Chat"), Activation::Focused);

        const std::string expected = selectMap("(8){Big}[Game]~+^%@\\|.scm");
        EXPECT_EQ(game.nextLine(), expected);
        EXPECT_EQ(chat.nextLine(200ms), std::nullopt);
    }
}

// The keys wait for the receiver as the Wine that runs it reads its events: the one `wine --version` names,
// found through the window, in a virtual desktop too.
TEST_F(ReportInWine, TellsHowTheReceiversWineReadsItsEvents)
{
    const auto build = wine().run({"--version"})->readLine(10s);
    ASSERT_TRUE(build);
    for (const WineReceiver::Options& options :
         {WineReceiver::Options{}, WineReceiver::Options{false, "Game"}}) {
        SCOPED_TRACE(*build + (options.desktop.empty() ? "" : " in a virtual desktop"));
        WineReceiver game(wine(), "Brood War", options);
        ASSERT_TRUE(game.ready());
        EXPECT_EQ(x11::readingOfWindow(wine().display(), game.window()), readingOfBuild(*build));
    }
}

TEST_F(ReportInWine, BoxesForMissingCharactersComeFirstAndCostNothingElse)
{
    WineReceiver game(wine(), "Brood War");
    WineReceiver chat(wine(), "Chat");
    ASSERT_TRUE(game.ready() && chat.ready());
    // The first box leaves the focus on another window when it closes (a real box stays open until the
    // user closes it, so the focus does not change twice within milliseconds).
    bool first = true;
    dialogs.onKeyBox = [&] {
        if (std::exchange(first, false))
            windows.ActivateWindow("Chat");
    };

    // Control characters are no text to type; ö and ß go through lent key codes on us.
    std::string expected = selectMap("(2)Köln\t ß\x1b.scx");
    for (const std::string missing : {"\t", "\x1b"})
        expected.erase(expected.find(missing), missing.size());
    EXPECT_EQ(game.nextLine(), expected);
    EXPECT_EQ(keyBoxes(), (std::vector<std::string>{"Invalid KeyName", "Invalid KeyName"}));
    EXPECT_EQ(chat.nextLine(200ms), std::nullopt);
}

TEST_F(ReportInWine, StopsWithNothingSentElsewhereWhenTheWindowLosesTheFocus)
{
    WineReceiver game(wine(), "Brood War");
    WineReceiver chat(wine(), "Chat");
    ASSERT_TRUE(game.ready() && chat.ready());
    // Once the first line has arrived whole, another window takes the focus.
    FocusThief thief(keySink, [&] {
        EXPECT_EQ(game.nextLine(), "Hellö서");
        windows.ActivateWindow("Chat");
    });
    SendKeysTyper typer(thief, dialogs);
    ASSERT_EQ(windows.ActivateWindow("Brood War"), Activation::Focused);
    const std::vector<KeySym> before = keyboardMapping(display());

    EXPECT_FALSE(typer.SendKeys("Hellö서~, wörld서~", false));
    EXPECT_EQ(keyboardMapping(display()), before) << "the lent key codes are back";
    pressEnterIn("Chat");
    EXPECT_EQ(chat.nextLine(), "");
    pressEnterIn("Brood War");
    EXPECT_EQ(game.nextLine(), "");
}

// Ended mid-report by SIGTERM, the program puts the lent key codes back first; killed, it cannot, and its
// next start does, from the record it left.
TEST_F(ReportInWine, TheMapIsPutBackOnATermSignalAndAtTheNextStartAfterAKill)
{
#ifndef ZELVANE_BENCH_X11
    GTEST_SKIP() << "the benchmarks are not built (ZELVANE_BUILD_BENCH)";
#else
    WineReceiver game(wine(), "Brood War");
    ASSERT_TRUE(game.ready());
    const std::vector<KeySym> before = keyboardMapping(display());
    std::vector<std::string> environment = server().environment();
    environment.push_back("XDG_STATE_HOME=" + s_state->path());
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "서킷브레이커";
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        ChildProcess program({ZELVANE_BENCH_X11, "type", "Brood War", text}, environment);
        ASSERT_TRUE(x11::pollUntil(10s, [] { return std::ifstream(record()).good(); }));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(program.endWith(signal), signal);
        if (signal == SIGKILL) {
            EXPECT_NE(keyboardMapping(display()), before) << "killed with the codes lent";
            ChildProcess next({ZELVANE_BENCH_X11, "type", "No such window", "x"}, environment);
            EXPECT_FALSE(next.succeeded());
        }
        EXPECT_EQ(keyboardMapping(display()), before);
        EXPECT_FALSE(std::ifstream(record()).good());
    }
#endif
}

} // namespace
} // namespace zelvane::testing
