// The whole job done with the keyboard alone, as a player who uses no mouse does it: a first run, the
// settings, a scan, a pick whose report reaches the game's window under Wine, a launch and a search.
#include "Desktop.h"
#include "PointerWatch.h"
#include "wine/WineSession.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kGameTitle = "Brood War";
constexpr const char* kLaunchedTitle = "Launched by Zelvane";

class KeyboardJourney : public Desktop {
protected:
    void SetUp() override
    {
        Desktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_wine = WineSession::start(server());
        if (!m_wine && WineSession::why().wineMissing)
            GTEST_SKIP() << WineSession::why().message;
        ASSERT_NE(m_wine, nullptr) << WineSession::why().message;
        // The game inside the prefix, so that a launch runs it there.
        for (const std::string& entry : m_wine->environment())
            if (entry.starts_with("WINEPREFIX="))
                m_game = entry.substr(std::string("WINEPREFIX=").size()) + "/drive_c/Zelvane Keys " +
                         fs::path(home().path()).filename().string();
        fs::create_directories(m_game + "/maps");
        std::ofstream(m_game + "/maps/(2)Valley.scm") << "map";
        std::ofstream(m_game + "/StarCraft.exe") << "MZ";
        // The receiver needs arguments, which a launch never gives: a batch file starts it.
        fs::copy_file(ZELVANE_WINE_RECEIVER, m_game + "/receiver.exe");
        std::ofstream(launched()) << "@receiver.exe started.txt \"" << kLaunchedTitle << "\"\r\n";
    }
    void TearDown() override
    {
        Desktop::TearDown();
        m_wine.reset();
        std::error_code ignored;
        if (!m_game.empty())
            fs::remove_all(m_game, ignored);
    }
    std::string launched() const { return m_game + "/Launch.bat"; }
    // The window with the input, as after the last window that had it closed; false if none came.
    bool active(Window window) { return window && waitUntilActive(window); }
    // Back to `window` with the window manager's Alt+Tab, as a player does after another window took the
    // input: once or twice Tab, as the window lies in the window manager's order of recent use.
    bool switchTo(Window window)
    {
        for (int attempt = 0; attempt < 6 && activeWindow() != window; ++attempt) {
            switchWindows(1 + attempt % 2);
            waitFor([&] { return activeWindow() == window; }, 2s);
        }
        return activeWindow() == window;
    }

    std::unique_ptr<WineSession> m_wine;
    std::string m_game;
};

TEST_F(KeyboardJourney, TheWholeJobIsDoneWithTheKeyboardAlone)
{
    WineReceiver game(*m_wine, kGameTitle);
    ASSERT_TRUE(game.ready()) << "the game's window did not come up";
    PointerWatch pointer(server().name());
    ASSERT_TRUE(pointer.watching()) << "the X server has no XInput 2";

    // A first run: the question for the game, answered Yes, and its program typed into the file dialog.
    launchProgram();
    Window question = waitForWindow("Confirm");
    ASSERT_TRUE(active(question)) << "the first run did not ask for the game";
    pressKeys("Return");
    Window dialog = waitForWindow("Open");
    ASSERT_TRUE(active(dialog)) << "the file dialog did not open";
    pressKeys("ctrl+a");
    enterPath(m_game + "/StarCraft.exe");
    ASSERT_TRUE(waitUntilGone(dialog));
    Window main = waitForWindow(kMainTitle);
    ASSERT_TRUE(active(main)) << "the main window did not come up with the input";
    EXPECT_EQ(gameValue("Installpath"), m_game);

    // The settings: the program to launch, through its "..." button, and the game's window name.
    pressKeys("ctrl+comma");
    Window config = waitForWindow("Configuration");
    ASSERT_TRUE(active(config)) << "Ctrl+, did not open the settings";
    pressKeys("Tab"); // from the program's field to its button
    pressKeys("space");
    dialog = waitForWindow("Open");
    ASSERT_TRUE(active(dialog)) << "the program's file dialog did not open";
    // The program is taken from the dialog's list, as the player moves through it: into the game's
    // folder, then to the batch file, listed after the folder "maps".
    pressKeys("ctrl+a");
    enterPath(m_game);
    pressKeys("shift+Tab");
    pressKeys("Home");
    pressKeys("Down");
    pressKeys("Return");
    ASSERT_TRUE(waitUntilGone(dialog));
    ASSERT_TRUE(active(config));
    pressKeys("shift+Tab"); // the program's field, round to Close, and back to the window name's
    pressKeys("shift+Tab");
    pressKeys("shift+Tab");
    typeText(kGameTitle);
    pressKeys("alt+c"); // &Close
    ASSERT_TRUE(waitUntilGone(config)) << "Alt+C did not close the settings";
    EXPECT_EQ(programValue("Windowname"), kGameTitle);
    EXPECT_EQ(programValue("StarcraftExe"), launched());
    ASSERT_TRUE(active(main));

    // Scan, pick, copy: the report reaches the game.
    pressKeys("F5");
    pressKeys("ctrl+m");
    question = waitForWindow("Confirm");
    ASSERT_TRUE(active(question)) << "Ctrl+M did not pick a map (after F5)";
    pressKeys("Return"); // Yes
    Window copied = waitForWindow("Information");
    ASSERT_TRUE(active(copied)) << "the copy was not confirmed";
    pressKeys("Return");
    std::optional<std::string> report = game.nextLine(30s);
    ASSERT_TRUE(report) << "no report reached the game";
    EXPECT_TRUE(report->starts_with(R"(Map Choosed "(2)Valley.scm" Map kind " All Maps" Server time )"))
        << *report;
    EXPECT_TRUE(fs::exists(m_game + "/maps/Zelvane/(2)Valley.scm"));

    // Launch, then a search for the map by a word of its name, its copy declined.
    ASSERT_TRUE(switchTo(main)) << "Alt+Tab did not bring the main window back";
    pressKeys("ctrl+l");
    EXPECT_TRUE(waitFor([&] { return findTitledWindow(display(), kLaunchedTitle) != 0; }, 60s))
        << "Ctrl+L launched nothing";
    // The launched program takes the input once its window is up; then the player goes back.
    waitFor([&] { return titleOf(activeWindow()) == kLaunchedTitle; }, 5s);
    ASSERT_TRUE(switchTo(main)) << "Alt+Tab did not bring the main window back";
    pressKeys("ctrl+f");
    Window search = waitForWindow("Search Map");
    ASSERT_TRUE(active(search)) << "Ctrl+F did not open the search";
    typeText("Valley");
    pressKeys("Tab"); // to Search
    pressKeys("space");
    question = waitForWindow("Confirm");
    ASSERT_TRUE(active(question)) << "the search found nothing to offer";
    EXPECT_TRUE(cancel(question));

    EXPECT_EQ(pointer.events(), 0) << "the journey used the pointer";
}

} // namespace
} // namespace zelvane::testing
