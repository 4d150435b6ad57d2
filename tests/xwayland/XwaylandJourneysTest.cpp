// The report on the desktops players use today: a Wayland compositor with the game under Wine on
// Xwayland, and the real program started as such a desktop starts it (QT_QPA_PLATFORM not set).

// gtest first: Xlib defines None and Bool as macros, which gtest uses as names.
#include <gtest/gtest.h>

#include "Compositor.h"
#include "wine/WineSession.h"

#include "core/Report.h"
#include "core/ReportDelivery.h"
#include "fakes/TempDir.h"
#include "xserver/WindowState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMainTitle = "Zelvane 3.0 BETA!  by Quarvis";
constexpr const char* kGameTitle = "Brood War";
constexpr const char* kNoticeTitle = "Zelvane report";
// With characters that no key of the us layout makes: they go out on lent key codes, whose map changes
// every program on the desktop reads.
constexpr const char* kLentMap = "(2)Valley 서킷 Москва.scm";
constexpr const char* kPlainMap = "(2)Valley.scm";
// Where the main window's buttons lie, from the bottom of its client area (its menu bar is above).
constexpr int kClientHeight = 381;
struct Button {
    int x, y;
};
constexpr Button kScanForMaps{59, 320};
constexpr Button kSelectMap{156, 320};

struct Desk {
    Compositor::Kind kind;
    const char* name;
};

// Names the case in test names and messages.
void PrintTo(const Desk& desk, std::ostream* out)
{
    *out << desk.name;
}

std::string deskName(const ::testing::TestParamInfo<Desk>& info)
{
    return info.param.name;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

class XwaylandJourney : public ::testing::TestWithParam<Desk> {
protected:
    void SetUp() override
    {
        for (const char* tool : {"xdotool"}) {
            if (findProgram(tool).empty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        m_compositor = Compositor::start(GetParam().kind);
        if (!m_compositor)
            GTEST_SKIP() << GetParam().name << ": " << Compositor::skipReason();
        XSetErrorHandler(ignoreErrors); // windows come and go while they are looked at
        m_wine = WineSession::startOwn({m_compositor->display(), m_compositor->environment()},
                                       m_folder / "prefix");
        if (!m_wine && WineSession::why().wineMissing)
            GTEST_SKIP() << WineSession::why().message;
        ASSERT_TRUE(m_wine) << WineSession::why().message;
        installGame();
    }
    void TearDown() override
    {
        m_program.reset();
        m_wine.reset();
        m_compositor.reset();
    }

    void installGame()
    {
        const std::string game = m_folder / "game";
        std::filesystem::create_directories(game + "/maps");
        std::ofstream(game + "/maps/" + m_map) << "map";
        std::filesystem::create_directories(m_folder / "home/config/zelvane");
        std::ofstream(m_folder / "home/config/zelvane/system.reg")
            << "WINE REGISTRY Version 2\n\n[Software\\\\Blizzard Entertainment\\\\Starcraft] 0\n"
            << "\"Installpath\"=\"" << game << "\"\n";
        std::ofstream(m_folder / "home/config/zelvane/user.reg")
            << "WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 0\n"
            << "\"StarcraftExe\"=\"/games/StarCraft.exe\"\n\"Extensions\"=\"All\"\n\"Windowname\"=\""
            << kGameTitle << "\"\n";
    }

    // As the desktop starts it: its Wayland session's variables, no platform chosen.
    Window startProgram()
    {
        std::vector<std::string> environment = m_compositor->environment();
        environment.insert(
            environment.end(),
            {"HOME=" + m_folder / "home", "XDG_CONFIG_HOME=" + m_folder / "home/config", "QT_QPA_PLATFORM="});
        environment.insert(environment.end(), m_programEnvironment.begin(), m_programEnvironment.end());
        m_program = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>&1", ZELVANE_PROGRAM}, environment);
        return waitForWindow(kMainTitle);
    }

    Window waitForWindow(const std::string& title, std::chrono::seconds patience = 30s)
    {
        for (auto deadline = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
            XSync(display(), False);
            Window window = findTitledWindow(display(), title);
            if (window && isViewable(display(), window))
                return window;
        }
        return 0;
    }

    bool programSays(const std::string& line, std::chrono::seconds patience)
    {
        return programSaysOneOf({line}, patience);
    }

    bool programSaysOneOf(const std::vector<std::string>& lines, std::chrono::seconds patience)
    {
        for (auto deadline = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < deadline;) {
            std::optional<std::string> said = m_program->readLine(100ms);
            if (!said)
                continue;
            m_said.push_back(*said);
            if (std::find(lines.begin(), lines.end(), *said) != lines.end())
                return true;
        }
        return false;
    }

    void xdotool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{findProgram("xdotool")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess run(argv, m_compositor->environment());
        EXPECT_TRUE(run.succeeded()) << "xdotool " << arguments.front();
    }

    void click(Window window, Button button)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display(), window, &attributes);
        const int top = attributes.height - kClientHeight;
        xdotool({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(button.x),
                 std::to_string(top + button.y), "click", "1"});
    }

    // The program's window to the front, by a click where the desktop lets no program do it: Xwayland
    // hands X clicks to the window on top in its own stacking, which the focused window leads.
    void bringForward(Window main)
    {
        if (!m_compositor->focusAsPlayer(kMainTitle))
            xdotool({"windowactivate", std::to_string(main)});
        std::this_thread::sleep_for(200ms);
    }

    // Select Map, answering the copy question No (Escape).
    void selectMap(Window main)
    {
        click(main, kSelectMap);
        Window question = waitForWindow("Confirm", 15s);
        ASSERT_TRUE(question) << "the copy question did not come";
        for (int attempt = 0; attempt < 20 && isViewable(display(), question); ++attempt) {
            xdotool({"key", "Escape"});
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_FALSE(isViewable(display(), question)) << "the copy question stayed";
    }

    std::string expectedLine(const std::string& prior) const
    {
        return composeReportLine(m_map, "All Maps", "", prior);
    }
    // The report line as the receiver got it, less its time, which the program reads from its clock.
    static std::string withoutTime(const std::string& line)
    {
        const std::string before = "Server time ";
        const auto from = line.find(before);
        const auto to = line.find("Prior map selected");
        if (from == std::string::npos || to == std::string::npos || to < from)
            return line;
        return line.substr(0, from + before.size()) + line.substr(to);
    }

    Display* display() const { return m_compositor->display(); }

    // The game's window up, the program started with its main window in front and its maps scanned; 0
    // with the reason when something did not come up.
    Window startAndScan(const WineReceiver& game)
    {
        if (!game.ready()) {
            ADD_FAILURE() << "the game's window did not come up";
            return 0;
        }
        const Window main = startProgram();
        if (!main) {
            ADD_FAILURE() << "the main window did not come up";
            return 0;
        }
        bringForward(main);
        click(main, kScanForMaps);
        return main;
    }

    std::string m_map = kLentMap; // the game's only map
    TempDir m_folder;
    std::unique_ptr<Compositor> m_compositor;
    std::unique_ptr<WineSession> m_wine;
    std::unique_ptr<ChildProcess> m_program;
    // What the program wrote, for the failures' messages.
    std::vector<std::string> m_said;
    // More for the program's environment than the desktop's own.
    std::vector<std::string> m_programEnvironment;
};

// Reports in a row, each delivered as the desktop allows: at once where it hands the focus over, after
// the player's click where it refuses. Every one arrives exact.
TEST_P(XwaylandJourney, ReportsArriveExact)
{
    WineReceiver game(*m_wine, kGameTitle);
    const Window main = startAndScan(game);
    ASSERT_TRUE(main);

    // The suite types a few; a measurement sets ZELVANE_XWAYLAND_REPORTS to type more.
    const char* wanted = std::getenv("ZELVANE_XWAYLAND_REPORTS");
    const int reports = wanted ? std::max(1, std::atoi(wanted)) : 5;
    int exact = 0;
    std::string prior = kNoPriorMap;
    for (int i = 0; i < reports; ++i) {
        SCOPED_TRACE("report " + std::to_string(i + 1));
        selectMap(main);
        if (m_compositor->playerMustClick()) {
            ASSERT_TRUE(programSays(waitingText(kGameTitle), 20s)) << "no notice asked for the click";
            // The player reads the notice, then clicks.
            ASSERT_TRUE(waitForWindow(kNoticeTitle, 10s)) << "the notice is not shown";
            std::this_thread::sleep_for(1s);
            ASSERT_TRUE(m_compositor->focusAsPlayer(kGameTitle));
        }
        std::optional<std::string> line = game.nextLine(20s);
        if (!line) {
            programSays("", 3s);
            ADD_FAILURE() << "nothing arrived; the program said: " << ::testing::PrintToString(m_said);
        }
        m_said.clear();
        if (line && withoutTime(*line) == expectedLine(prior))
            ++exact;
        else if (line)
            ADD_FAILURE() << "arrived: " << *line;
        prior = m_map;
        // The next pick starts from the program, as a player's would.
        bringForward(main);
    }
    std::cout << GetParam().name << ": " << exact << "/" << reports << " exact\n";
    EXPECT_EQ(exact, reports);
}

// Where the desktop refuses the focus and the player never gives it: nothing is typed anywhere, and the
// notice says so.
TEST_P(XwaylandJourney, WithoutThePlayersClickNothingIsTypedAndTheNoticeSaysSo)
{
    if (!m_compositor->playerMustClick())
        GTEST_SKIP() << GetParam().name << " hands the focus over itself";
    WineReceiver game(*m_wine, kGameTitle);
    const Window main = startAndScan(game);
    ASSERT_TRUE(main);
    selectMap(main);
    ASSERT_TRUE(programSays(waitingText(kGameTitle), 20s));
    EXPECT_TRUE(programSays(notFocusedText(kGameTitle), kPlayerFocusWait + 10s));
    EXPECT_EQ(game.nextLine(1s), std::nullopt);
}

// The report through the desktop's remote-control portal, on Debian 12's: mutter 43 with
// xdg-desktop-portal 1.16 and its GNOME back end 43. That portal is version 1 (it remembers no answer, so
// it asks at each session); its dialog is answered through its own accessible controls.
class PortalJourney : public XwaylandJourney {
protected:
    // The desktop types the portal's keys with its own map, which no lent key code changes: a character
    // that no key makes gets its box there (the stand-in portal's tests show it).
    PortalJourney() { m_map = kPlainMap; }

    void SetUp() override
    {
        for (const char* program : {"/usr/libexec/xdg-desktop-portal",
                                    "/usr/libexec/xdg-desktop-portal-gnome", "/usr/bin/python3"}) {
            if (!std::filesystem::exists(program))
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
        }
        XwaylandJourney::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string bus = m_compositor->sessionBus();
        ASSERT_FALSE(bus.empty()) << "the compositor has no session bus of its own";
        // The portal's back end opens its dialog on the session's display, which it takes from the bus's
        // activation environment: set before anything asks the portal, or it offers no RemoteDesktop.
        m_session = m_compositor->environment();
        m_session.insert(m_session.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus, "XDG_CURRENT_DESKTOP=GNOME",
                                           "GSETTINGS_BACKEND=memory"});
        ChildProcess update({findProgram("dbus-update-activation-environment"), "WAYLAND_DISPLAY", "DISPLAY",
                             "XAUTHORITY", "XDG_RUNTIME_DIR", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                             "GSETTINGS_BACKEND", "HOME"},
                            m_session);
        ASSERT_TRUE(update.succeeded());
        m_programEnvironment = {"DBUS_SESSION_BUS_ADDRESS=" + bus, "ZELVANE_KEYS=portal"};
    }

    // The player's answer in the portal's dialog, once it is up.
    bool answer(const std::string& how)
    {
        ChildProcess player({"/usr/bin/python3", ZELVANE_ANSWER_PORTAL_DIALOG, how}, m_session);
        std::string shown;
        while (std::optional<std::string> line = player.readLine(35s))
            shown += *line + "\n";
        const bool answered = player.succeeded();
        if (!answered)
            ADD_FAILURE() << "the dialog's controls were not found; the accessibility bus shows:\n" << shown;
        return answered;
    }

    std::vector<std::string> m_session;
};

// Debian 12's portal (version 1) asks at every run; a later one, without a stored token, once.
const std::vector<std::string> kAskingNotices{desktopAsksText(TypingConsent::AskedEachRun),
                                              desktopAsksText(TypingConsent::AskedOnce)};

TEST_P(PortalJourney, AfterShareTheReportArrivesExactAndTheNextAsksNoMore)
{
    WineReceiver game(*m_wine, kGameTitle);
    const Window main = startAndScan(game);
    ASSERT_TRUE(main);
    selectMap(main);
    ASSERT_TRUE(programSaysOneOf(kAskingNotices, 20s)) << "no notice";
    ASSERT_TRUE(answer("share")) << "the portal's dialog did not come, or could not be answered";
    std::optional<std::string> line = game.nextLine(20s);
    ASSERT_TRUE(line) << "nothing arrived";
    EXPECT_EQ(withoutTime(*line), expectedLine(kNoPriorMap));
    // The session lasts as long as the program: the next report is typed without a dialog.
    bringForward(main);
    m_said.clear();
    selectMap(main);
    line = game.nextLine(20s);
    ASSERT_TRUE(line) << "the second report did not arrive";
    EXPECT_EQ(withoutTime(*line), expectedLine(m_map));
    for (const std::string& asking : kAskingNotices)
        EXPECT_EQ(std::count(m_said.begin(), m_said.end(), asking), 0);
}

TEST_P(PortalJourney, AfterCancelNothingIsTypedEvenAWhileLater)
{
    WineReceiver game(*m_wine, kGameTitle);
    const Window main = startAndScan(game);
    ASSERT_TRUE(main);
    selectMap(main);
    ASSERT_TRUE(programSaysOneOf(kAskingNotices, 20s)) << "no notice";
    ASSERT_TRUE(answer("cancel")) << "the portal's dialog did not come, or could not be answered";
    EXPECT_TRUE(programSays(notAllowedText("the desktop did not allow Zelvane to type into the game"), 20s));
    EXPECT_EQ(game.nextLine(5s), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Debian12, PortalJourney, ::testing::Values(Desk{Compositor::Kind::Mutter, "mutter"}),
                         deskName);

INSTANTIATE_TEST_SUITE_P(Desktops, XwaylandJourney,
                         ::testing::Values(Desk{Compositor::Kind::Sway, "sway"},
                                           Desk{Compositor::Kind::Mutter, "mutter"},
                                           Desk{Compositor::Kind::Kwin, "KWin"}),
                         deskName);

} // namespace
} // namespace zelvane::testing
