#include <gtest/gtest.h>

#include "WitnessWindow.h"
#include "xserver/KeyboardMapping.h"
#include "xserver/PrivateServerTest.h"

#include "fakes/FakeDialogs.h"
#include "fakes/TempDir.h"
#include "platform/EscapeKeys.h"
#include "platform/keys/SendKeys.h"
#include "platform/x11/Polling.h"
#include "platform/x11/X11KeySink.h"
#include "platform/x11/X11WindowActivator.h"
#include "xserver/PlayerKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr unsigned Shift = ShiftMask;
constexpr unsigned AltGr = Mod5Mask; // where Xvfb's maps put ISO_Level3_Shift
constexpr const char* Target = "Typing Target";

class KeySinkTyping : public PrivateServerTest<false> {
protected:
    // Key codes are lent with a record of them, kept in the test's own state folder.
    KeySinkTyping() { ::setenv("XDG_STATE_HOME", m_state.path().c_str(), 1); }
    ~KeySinkTyping() override { ::unsetenv("XDG_STATE_HOME"); }

    void TearDown() override
    {
        if (s_server) {
            XkbLockGroup(display(), XkbUseCoreKbd, 0);
            XSync(display(), False);
        }
    }

    TempDir m_state;

    // Types into a fresh witness window under `layout` and returns what arrived; the job ends with an
    // Escape so that everything before it is known to have arrived.
    std::vector<SeenKey> typed(const std::vector<std::string>& layout,
                               const std::function<void(KeySink&)>& job)
    {
        EXPECT_TRUE(server().setKeyboard(layout));
        WitnessWindow witness(server(), Target);
        EXPECT_EQ(X11WindowActivator().ActivateWindow(Target), Activation::Focused);
        X11KeySink sink;
        EXPECT_TRUE(sink.beginTyping());
        job(sink);
        typeNamed(sink, NamedKey::Escape);
        sink.endTyping();
        EXPECT_TRUE(noKeyIsDown(display()));
        return witness.keysUntil("Escape");
    }

    static void typeText(KeySink& sink, const std::u32string& text)
    {
        for (char32_t ch : text)
            if (auto keys = sink.keysFor(ch))
                sink.type(*keys);
    }
    static void typeNamed(KeySink& sink, NamedKey key)
    {
        if (auto keys = sink.keysFor(key))
            sink.type(*keys);
    }
};

struct LayoutCase {
    std::vector<std::string> layout;
    std::u32string text;
    std::vector<SeenKey> expected;
};

TEST_F(KeySinkTyping, TypesShiftAndAltGrCharactersOfTheCurrentLayout)
{
    const LayoutCase cases[] = {
        {{"us"},
         U"aZ@|~{",
         {{"a", 0},
          {"Z", Shift},
          {"at", Shift},
          {"bar", Shift},
          {"asciitilde", Shift},
          {"braceleft", Shift}}},
        {{"de"},
         U"zZyY@€{",
         {{"z", 0},
          {"Z", Shift},
          {"y", 0},
          {"Y", Shift},
          {"at", AltGr},
          {"EuroSign", AltGr},
          {"braceleft", AltGr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout[0]);
        auto expected = c.expected;
        expected.push_back({"Escape", 0});
        EXPECT_EQ(typed(c.layout, [&](KeySink& sink) { typeText(sink, c.text); }), expected);
    }
}

// A character without a key of its own is typed as a person would: the dead key, then the key whose
// character it changes, or Space (or the dead key again, as the compose table says) for the accent
// itself.
TEST_F(KeySinkTyping, CharactersOnlyADeadKeyMakesTakeTheDeadKeyAndTheNextKey)
{
    const LayoutCase cases[] = {
        {{"de"},
         U"^`´êÊé",
         {{"dead_circumflex", 0},
          {"space", 0},
          {"dead_grave", Shift},
          {"space", 0},
          {"dead_acute", 0},
          {"dead_acute", 0},
          {"dead_circumflex", 0},
          {"e", 0},
          {"dead_circumflex", 0},
          {"E", Shift},
          {"dead_acute", 0},
          {"e", 0}}},
        {{"fr"},
         U"êëô",
         {{"dead_circumflex", 0},
          {"e", 0},
          {"dead_diaeresis", Shift},
          {"e", 0},
          {"dead_circumflex", 0},
          {"o", 0}}},
        {{"es"}, U"á^", {{"dead_acute", 0}, {"a", 0}, {"dead_circumflex", Shift}, {"space", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout[0]);
        auto expected = c.expected;
        expected.push_back({"Escape", 0});
        EXPECT_EQ(typed(c.layout, [&](KeySink& sink) { typeText(sink, c.text); }), expected);
    }
}

// A plain X program composes the same pairs into the characters asked for, and reads the characters
// typed through a lent key code as they are: xterm, in a UTF-8 locale, writes the line it received to a file.
TEST_F(KeySinkTyping, DeadKeyCharactersArriveComposedInAnXterm)
{
    const std::string xterm = findProgram("xterm");
    if (xterm.empty())
        GTEST_SKIP() << "xterm is not installed (scripts/install-deps.sh installs it)";
    const std::pair<std::string, std::string> cases[] = {
        {"de", "Lost^x `´ éèêÊ Île"},
        {"fr", "Forêt Noël ô^~ Ève"},
        {"es", "Montaña á é í ó ú Ü ^` ¨"},
        {"us", "(4)서킷브레이커 Москва €"},
    };
    for (const auto& [layout, line] : cases) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(server().setKeyboard({layout}));
        TempDir folder;
        const std::string file = folder / "line";
        std::vector<std::string> environment = server().environment();
        environment.push_back("LC_ALL=C.UTF-8");
        ChildProcess terminal(
            {xterm, "-T", Target, "-e", "sh", "-c", "touch \"$0.ready\"; head -n 1 > \"$0\"", file},
            environment);
        ASSERT_TRUE(x11::pollUntil(
            10s, [&] { return X11WindowActivator().ActivateWindow(Target) == Activation::Focused; }));
        // Keys typed before the terminal's shell runs are lost.
        ASSERT_TRUE(x11::pollUntil(10s, [&] { return std::ifstream(file + ".ready").good(); }));
        X11KeySink sink;
        FakeDialogs dialogs;
        EXPECT_TRUE(SendKeysTyper(sink, dialogs).SendKeys(escapeKeys(line) + "~", false));
        EXPECT_TRUE(dialogs.shown.empty());
        std::string arrived;
        x11::pollUntil(10s, [&] {
            std::ifstream in(file);
            return std::getline(in, arrived) && !in.eof();
        });
        EXPECT_EQ(arrived, line);
    }
}

// A character that no key or dead-key pair makes goes out on a key code the layout leaves free, mapped to
// its keysym (a named one where there is one) for the moment; the map is as it was afterwards.
TEST_F(KeySinkTyping, CharactersWithoutAnyKeysGoThroughAFreeKeyCodeLentForTheJob)
{
    const LayoutCase cases[] = {
        {{"us"}, U"€яêя", {{"EuroSign", 0}, {"Cyrillic_ya", 0}, {"ecircumflex", 0}, {"Cyrillic_ya", 0}}},
        {{"de"}, U"я☃서", {{"Cyrillic_ya", 0}, {"U2603", 0}, {"UC11C", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout[0]);
        ASSERT_TRUE(server().setKeyboard(c.layout));
        const std::vector<KeySym> before = keyboardMapping(display());
        auto expected = c.expected;
        expected.push_back({"Escape", 0});
        EXPECT_EQ(typed(c.layout, [&](KeySink& sink) { typeText(sink, c.text); }), expected);
        EXPECT_EQ(keyboardMapping(display()), before);
        EXPECT_FALSE(std::ifstream(m_state / "zelvane/spare-keys").good()) << "the record goes with the keys";
    }
}

TEST_F(KeySinkTyping, UsesOnlyTheCurrentGroupAndLeavesItAsItWas)
{
    auto inFirstGroup = typed({"-layout", "us,ru"}, [](KeySink& sink) {
        EXPECT_GE(sink.keysFor(U'я')->front().key, x11::LentKeyBase) << "not the second group's key";
        typeText(sink, U"q");
    });
    EXPECT_EQ(keysymsOf(inFirstGroup), (std::vector<std::string>{"q", "Escape"}));

    XkbLockGroup(display(), XkbUseCoreKbd, 1);
    XSync(display(), False);
    auto inSecondGroup = typed({"-layout", "us,ru"}, [](KeySink& sink) {
        EXPECT_GE(sink.keysFor(U'q')->front().key, x11::LentKeyBase) << "not the first group's key";
        typeText(sink, U"я");
    });
    EXPECT_EQ(keysymsOf(inSecondGroup), (std::vector<std::string>{"Cyrillic_ya", "Escape"}));
    XkbStateRec state{};
    ASSERT_EQ(XkbGetState(display(), XkbUseCoreKbd, &state), Success);
    EXPECT_EQ(state.group, 1);
}

TEST_F(KeySinkTyping, NamedKeysAndUsKeyboardPlaces)
{
    auto job = [](KeySink& sink) {
        for (NamedKey key : {NamedKey::Enter, NamedKey::Tab, NamedKey::F5, NamedKey::F13, NamedKey::Break,
                             NamedKey::PageDown, NamedKey::Left})
            typeNamed(sink, key);
        sink.type(*sink.keysFor(KeyPlace::LeftBracket, false));
        sink.type(*sink.keysFor(KeyPlace::RightBracket, true));
    };
    // These maps put XF86Tools where F13 would be: a named key the layout lacks is left out silently.
    const std::vector<std::string> named = {"Return", "Tab", "F5", "Pause", "Next", "Left"};
    const std::pair<std::string, std::vector<SeenKey>> cases[] = {
        {"us", {{"bracketleft", 0}, {"braceright", Shift}, {"Escape", 0}}},
        {"de", {{"udiaeresis", 0}, {"asterisk", Shift}, {"Escape", 0}}},
    };
    for (const auto& [layout, places] : cases) {
        SCOPED_TRACE(layout);
        auto keys = typed({layout}, job);
        ASSERT_EQ(keys.size(), named.size() + places.size()) << ::testing::PrintToString(keysymsOf(keys));
        const auto split = keys.begin() + static_cast<std::ptrdiff_t>(named.size());
        EXPECT_EQ(keysymsOf({keys.begin(), split}), named);
        EXPECT_EQ(std::vector<SeenKey>(split, keys.end()), places);
    }
}

TEST_F(KeySinkTyping, HeldModifiersApplyUntilReleasedAndNothingStaysDown)
{
    auto keys = typed({"us"}, [](KeySink& sink) {
        sink.setModifier(Modifier::Shift, true);
        typeText(sink, U"aA1");
        sink.setModifier(Modifier::Shift, false);
        typeText(sink, U"a");
        sink.setModifier(Modifier::Ctrl, true);
        typeText(sink, U"c");
        sink.setModifier(Modifier::Ctrl, false);
        sink.setModifier(Modifier::Alt, true); // left down: endTyping lets go of it
        typeText(sink, U"x");
    });
    const std::vector<SeenKey> expected = {{"A", Shift},       {"A", Shift},    {"exclam", Shift},   {"a", 0},
                                           {"c", ControlMask}, {"x", Mod1Mask}, {"Escape", Mod1Mask}};
    EXPECT_EQ(keys, expected);
}

// The user may still hold Shift from the click that started the job; typing waits for its release.
TEST_F(KeySinkTyping, WaitsForTheUserToLetGoOfShift)
{
    const KeyCode shift = XKeysymToKeycode(display(), XK_Shift_L);
    std::thread user;
    auto keys = typed({"us"}, [&](KeySink& sink) {
        XTestFakeKeyEvent(display(), shift, True, CurrentTime);
        XSync(display(), False);
        user = std::thread([&] {
            std::this_thread::sleep_for(200ms);
            Display* other = XOpenDisplay(server().name().c_str());
            XTestFakeKeyEvent(other, shift, False, CurrentTime);
            XCloseDisplay(other);
        });
        ASSERT_TRUE(sink.beginTyping());
        typeText(sink, U"a");
    });
    user.join();
    EXPECT_EQ(keys, (std::vector<SeenKey>{{"a", 0}, {"Escape", 0}}));
}

// The key syntax typed through the real keyboard, as a report line reaches the game.
TEST_F(KeySinkTyping, KeySyntaxEndToEnd)
{
    server().setKeyboard({"de"});
    WitnessWindow witness(server(), Target);
    ASSERT_EQ(X11WindowActivator().ActivateWindow(Target), Activation::Focused);
    X11KeySink sink;
    FakeDialogs dialogs;
    // AltGr stays down between the two keys that need it, and is let go before Ctrl goes down.
    EXPECT_TRUE(SendKeysTyper(sink, dialogs).SendKeys("+a@€^c{TAB}{ESC}", false));
    EXPECT_EQ(witness.keysUntil("Escape"), (std::vector<SeenKey>{{"A", Shift},
                                                                 {"at", AltGr},
                                                                 {"EuroSign", AltGr},
                                                                 {"c", ControlMask},
                                                                 {"Tab", 0},
                                                                 {"Escape", 0}}));
    EXPECT_TRUE(noKeyIsDown(display()));
}

// The report's keys on a desktop (openbox): into the window that had the focus when typing began, or
// nowhere, and once the player has let go of the keys.
class ReportKeys : public PrivateServerTest<true> {
protected:
    static constexpr const char* Other = "Other Window";

    void SetUp() override
    {
        PrivateServerTest::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(server().setKeyboard({"us"}));
        }
    }
    // The window manager acts late on windows that came and went just before (a new one takes the focus,
    // a closed one's focus falls back): the focus is taken once it stays where it was asked to go.
    static bool focus(const char* title)
    {
        X11WindowActivator windows;
        return x11::pollUntil(5s, [&] {
            if (windows.ActivateWindow(title) != Activation::Focused)
                return false;
            std::this_thread::sleep_for(100ms);
            return windows.HasFocus(title);
        });
    }
    // The keys that reached the window since the last look: an Escape tapped into it ends them.
    std::vector<std::string> keysOf(WitnessWindow& witness, const char* title)
    {
        if (!focus(title))
            return {"(no focus)"};
        const KeyCode escape = XKeysymToKeycode(display(), XK_Escape);
        XTestFakeKeyEvent(display(), escape, True, CurrentTime);
        XTestFakeKeyEvent(display(), escape, False, CurrentTime);
        XSync(display(), False);
        return keysymsOf(witness.keysUntil("Escape"));
    }
    static std::unique_ptr<TypingJob> prepare(X11KeySink& sink, const std::string& keys)
    {
        static FakeDialogs dialogs;
        return SendKeysTyper(sink, dialogs).prepare(keys);
    }
};

// Whatever happens between two keys, the next one goes to the job's window or nowhere: the focus check
// and the key are one step for the X server. Before, the Enter went to whichever window had the focus
// now, or was lost with the closed window, and the report counted as typed.
TEST_F(ReportKeys, AKeyAfterTheFocusMovedOrTheWindowClosedGoesNowhereAndSaysWhy)
{
    struct Case {
        const char* name;
        bool closes;
        TypingStop stop;
    };
    const Case cases[] = {{"another window took the focus", false, TypingStop::FocusLost},
                          {"the window was closed", true, TypingStop::WindowClosed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WitnessWindow target(server(), Target);
        WitnessWindow other(server(), Other);
        ASSERT_TRUE(focus(Target));
        X11KeySink sink;
        ASSERT_TRUE(sink.beginTyping());
        sink.keepFocus();
        ASSERT_TRUE(sink.type(*sink.keysFor(U'a')));
        if (c.closes)
            XDestroyWindow(display(), target.window());
        else
            XSetInputFocus(display(), other.window(), RevertToParent, CurrentTime);
        XSync(display(), False);
        EXPECT_FALSE(sink.type(*sink.keysFor(NamedKey::Enter)));
        EXPECT_EQ(sink.stopReason(), c.stop);
        sink.endTyping();
        EXPECT_EQ(keysOf(other, Other), (std::vector<std::string>{"Escape"}));
        if (!c.closes) {
            EXPECT_EQ(keysOf(target, Target), (std::vector<std::string>{"a", "Escape"}));
        }
    }
}

// Another program's window takes the focus at a moment nobody chose (some microseconds after a given key
// event of the report has reached the server), as a window that pops up does: it never gets a key of the
// report, and a report that did not reach its end says why.
TEST_F(ReportKeys, AWindowThatTakesTheFocusMidwayGetsNoKeyOfTheReport)
{
    // "abc~" is a, b, c and Return, each pressed and let go: events 5 and 6 are the last character's.
    const std::pair<const char*, int> moments[] = {{"at the last character", 5}, {"before the Enter", 6}};
    const std::vector<std::string> whole = {"a", "b", "c", "Return", "Escape"};
    const std::vector<std::string> cut = {"a", "b", "c", "Escape"};
    int stopped = 0;
    for (const auto& [moment, event] : moments) {
        for (int after = 0; after <= 200; after += 20) {
            SCOPED_TRACE(std::string(moment) + ", " + std::to_string(after) + " µs later");
            WitnessWindow target(server(), Target);
            WitnessWindow other(server(), Other,
                                {"--takes-focus-at", std::to_string(event) + "+" + std::to_string(after)});
            ASSERT_TRUE(focus(Target));
            X11KeySink sink;
            std::unique_ptr<TypingJob> job = prepare(sink, "abc~");
            ASSERT_TRUE(job);
            const bool typed = job->type();
            const TypingStop stop = job->stopReason();
            job.reset();
            EXPECT_EQ(keysOf(other, Other), (std::vector<std::string>{"Escape"}));
            EXPECT_EQ(keysOf(target, Target), typed ? whole : cut);
            if (!typed) {
                EXPECT_EQ(stop, TypingStop::FocusLost);
            }
            stopped += typed ? 0 : 1;
        }
    }
    // How often the other window came before the Enter depends on the machine; either way none got a key.
    RecordProperty("reports_stopped", stopped);
}

// The box before a report closes on a key's press, and the report follows while the player may still
// hold that key; a press of a key that is down is lost. The keys wait for the player to let go, and a key
// held on for longer than a second stops the report before its first key.
TEST_F(ReportKeys, KeysThePlayerHoldsAreWaitedForAndOneHeldOnIsSaid)
{
    PlayerKeyboard player(server().name());
    ASSERT_TRUE(player.ready()) << "the X server has no keyboard of its own";
    struct Case {
        const char* name;
        KeySym key;
        const char* keysym;
        std::chrono::milliseconds held;
        bool typed;
    };
    const Case cases[] = {{"Return for 150 ms", XK_Return, "Return", 150ms, true},
                          {"a letter for 150 ms", XK_n, "n", 150ms, true},
                          {"a letter held on", XK_n, "n", 2500ms, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WitnessWindow target(server(), Target);
        ASSERT_TRUE(focus(Target));
        player.set(c.key, true);
        std::thread hands([&] {
            std::this_thread::sleep_for(c.held);
            player.set(c.key, false);
        });
        X11KeySink sink;
        std::unique_ptr<TypingJob> job = prepare(sink, "Nonne~");
        const bool typed = job && job->type();
        const TypingStop stop = job ? job->stopReason() : TypingStop::FocusLost;
        job.reset();
        hands.join();
        EXPECT_EQ(typed, c.typed);
        std::vector<std::string> arrived = keysOf(target, Target);
        // The player's own key arrives first (repeated, when held on).
        ASSERT_FALSE(arrived.empty());
        EXPECT_EQ(arrived.front(), c.keysym);
        arrived.erase(arrived.begin(),
                      std::ranges::find_if(arrived, [&](const std::string& key) { return key != c.keysym; }));
        if (c.typed) {
            EXPECT_EQ(arrived, (std::vector<std::string>{"N", "o", "n", "n", "e", "Return", "Escape"}));
        } else {
            EXPECT_EQ(stop, TypingStop::KeyHeldBefore);
            EXPECT_EQ(arrived, (std::vector<std::string>{"Escape"}));
        }
    }
}

TEST(X11WithoutDisplay, FindsNoWindowAndHasNoKeyboard)
{
    const char* previous = std::getenv("DISPLAY");
    const std::string saved = previous ? previous : "";
    ::setenv("DISPLAY", "", 1);
    EXPECT_EQ(X11WindowActivator().ActivateWindow(""), Activation::NotFound);
    X11KeySink sink;
    EXPECT_FALSE(sink.beginTyping());
    EXPECT_FALSE(sink.keysFor(U'a'));
    if (previous)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

} // namespace
} // namespace zelvane::testing
