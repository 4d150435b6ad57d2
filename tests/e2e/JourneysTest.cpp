#include "Desktop.h"

#include "core/ReportDelivery.h"
#include "fakes/FakeWinePrefix.h"
#include "fakes/LauncherHomes.h"
#include "xserver/PlayerKeyboard.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

// Controls of the main window and the settings window, placed as their layouts place them.
constexpr Place kPlayerFilter{12, 48, 125, 21}; // the text part, left of the drop-down arrow
constexpr Place kScanForMaps{11, 307, 97, 26};
constexpr Place kSelectMap{108, 307, 97, 26};
constexpr Place kProgramButton{336, 32, 49, 25};
constexpr Place kFolderButton{336, 112, 49, 25};
constexpr Place kWindowNameEdit{16, 267, 305, 21};
constexpr Place kConfigClose{289, 306, 103, 26};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How long the window takes to answer a ping, as a window manager pings it to learn whether a window still
// answers; nothing when no answer came within ten seconds. The answer goes to the root window, to those who
// watch its structure, as our own connection does.
std::optional<std::chrono::milliseconds> pingAnswerTime(const std::string& displayName, Window window)
{
    Display* own = XOpenDisplay(displayName.c_str());
    if (!own)
        return std::nullopt;
    Window root = DefaultRootWindow(own);
    XSelectInput(own, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(own, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(own, "_NET_WM_PING", False);
    constexpr long kStamp = 0x2a2a2a;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = kStamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    const auto sent = std::chrono::steady_clock::now();
    XSendEvent(own, window, False, NoEventMask, &event);
    XFlush(own);
    std::optional<std::chrono::milliseconds> answer;
    while (!answer && std::chrono::steady_clock::now() < sent + std::chrono::seconds(10)) {
        pollfd wait{ConnectionNumber(own), POLLIN, 0};
        ::poll(&wait, 1, 10);
        while (!answer && XPending(own)) {
            XNextEvent(own, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == kStamp)
                answer = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent);
        }
    }
    XCloseDisplay(own);
    return answer;
}

std::ptrdiff_t stackPosition(const std::vector<Window>& stacking, Window window)
{
    auto at = std::find(stacking.begin(), stacking.end(), window);
    return at == stacking.end() ? -1 : at - stacking.begin();
}

class Journey : public Desktop {
protected:
    Shown openSettings(const Shown& main)
    {
        chooseMenu(main, "Settings");
        Shown config{waitForWindow("Configuration"), kConfigClientHeight};
        EXPECT_TRUE(config && waitUntilActive(config.id)) << "the settings window did not open";
        return config;
    }
    // Opens a file dialog of the settings window, goes to the game folder, selects the game's program in
    // the folder's list, goes up to the parent folder with Backspace, and cancels.
    void browseAndCancel(const Shown& config, Place button)
    {
        click(config, button);
        Window dialog = waitForWindow("Open");
        ASSERT_TRUE(dialog && waitUntilActive(dialog)) << "the file dialog did not open";
        enterPath(gameFolder());
        pressKeys("shift+Tab"); // from the file name to the list
        pressKeys("End");       // the program, listed after the folder "maps"
        pressKeys("BackSpace");
        EXPECT_TRUE(cancel(dialog)) << "the file dialog did not close";
        EXPECT_TRUE(waitUntilActive(config.id))
            << "something else took the input: " << titleOf(activeWindow());
    }
    // Select Map, answering the copy question No.
    void selectMap(const Shown& main)
    {
        click(main, kSelectMap);
        Window question = waitForWindow("Confirm");
        ASSERT_TRUE(question && waitUntilActive(question)) << "the copy question did not come";
        EXPECT_TRUE(cancel(question));
    }
    void closeSettings(const Shown& config)
    {
        click(config, kConfigClose);
        EXPECT_TRUE(waitUntilGone(config.id)) << "the settings window did not close";
    }
    // The box of a save that failed as the settings window closed: above the window, answered with Enter,
    // and the window stays open.
    void answerSaveFailure(const Shown& config)
    {
        Window box = waitForBoxAbove("zelvane", config.id);
        ASSERT_TRUE(box);
        pressKeys("Return");
        EXPECT_TRUE(waitUntilGone(box));
        EXPECT_TRUE(isViewable(config.id)) << "the settings window stays open";
    }
    // Waits for the box titled `title`: it must lie above `window` and have the input.
    Window waitForBoxAbove(const std::string& title, Window window)
    {
        Window box = waitForWindow(title);
        EXPECT_TRUE(box) << "no box \"" << title << "\"";
        if (!box)
            return box;
        EXPECT_TRUE(waitUntilActive(box)) << title << " does not have the input";
        std::vector<Window> stack = stacking();
        EXPECT_GT(stackPosition(stack, box), stackPosition(stack, window)) << title << " lies beneath";
        return box;
    }
    std::string reportFile() const { return home() / "report.txt"; }
    // The report's notice is up above the main window as a notification (no frame, so no buttons to
    // minimise or maximise it), the main window keeps the input, and the notice goes away by itself.
    void expectNoticeAbove(const Shown& main)
    {
        Window notice = waitForWindow(kNoticeTitle);
        ASSERT_TRUE(notice) << "no notice";
        std::vector<Window> stack = stacking();
        EXPECT_GT(stackPosition(stack, notice), stackPosition(stack, main.id)) << "the notice lies beneath";
        EXPECT_EQ(activeWindow(), main.id) << "the notice took the input";
        const std::vector<std::string> types = atomsOf(notice, "_NET_WM_WINDOW_TYPE");
        EXPECT_TRUE(!types.empty() && types.front() == "_NET_WM_WINDOW_TYPE_NOTIFICATION")
            << (types.empty() ? std::string("no type") : types.front());
        EXPECT_EQ(cardinalsOf(notice, "_NET_FRAME_EXTENTS"), std::vector<unsigned long>(4, 0)) << "a frame";
        const std::vector<std::string> states = atomsOf(notice, "_NET_WM_STATE");
        EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), 1) << "not kept above";
        EXPECT_TRUE(waitFor([&] { return !isViewable(notice); }, std::chrono::seconds(30))) << "it stayed";
    }
    static constexpr const char* kNoticeTitle = "Zelvane report";
};

TEST_F(Journey, TypingAPlayerCountCompletesItAndFiltersTheList)
{
    installGame({"(2)Valley.scm", "(4)Lost Temple.scx", "Plain.scm"});
    writeProgramSettings(
        {{"StarcraftExe", "/games/StarCraft.exe"}, {"Extensions", "All"}, {"Windowname", "Brood War"}});
    ASSERT_TRUE(startReceiver("Brood War", reportFile()));
    Shown main = startProgram();
    ASSERT_TRUE(main);

    click(main, kPlayerFilter);
    pressKeys("ctrl+a");
    typeText("4");
    selectMap(main);

    // The report names the only four-player map and the completed filter.
    std::vector<std::string> lines = waitForLines(reportFile(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(
        lines[0].starts_with(R"(Map Choosed "(4)Lost Temple.scx" Map kind " 4 Player maps" Server time )"))
        << lines[0];
}

TEST_F(Journey, BrowsingFoldersInTheSettingsDialogsAndCancellingChangesNothing)
{
    installGame({"(2)Valley.scm"});
    const std::string program = gameFolder() + "/StarCraft.exe";
    std::ofstream(program) << "exe";
    writeProgramSettings(
        {{"StarcraftExe", program}, {"Extensions", "Broodwar"}, {"Windowname", "Brood War"}});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    Shown config = openSettings(main);
    ASSERT_TRUE(config);

    browseAndCancel(config, kFolderButton);
    EXPECT_EQ(gameValue("Installpath"), gameFolder());
    browseAndCancel(config, kProgramButton);
    closeSettings(config);

    EXPECT_EQ(gameValue("Installpath"), gameFolder());
    EXPECT_EQ(programValue("StarcraftExe"), program);
    EXPECT_EQ(programValue("Extensions"), "Broodwar");
}

TEST_F(Journey, AFirstRunsSelectMapTypesNothingAnywhereUntilAWindowIsNamed)
{
    installGame({"(2)Valley.scm"}); // and no settings of the program yet
    ASSERT_TRUE(startReceiver("Brood War", reportFile()));
    Shown main = startProgram();
    ASSERT_TRUE(main);
    click(main, kScanForMaps);
    click(main, kPlayerFilter); // the filter has the focus, as after choosing a player count
    selectMap(main);
    // The player learns why nothing was typed, from a notice that leaves the input where it was.
    EXPECT_TRUE(programSays(noWindowNameText()));
    expectNoticeAbove(main);

    Shown config = openSettings(main);
    ASSERT_TRUE(config);
    click(config, kWindowNameEdit, 2); // puts the default title
    closeSettings(config);
    EXPECT_EQ(programValue("Windowname"), "Brood War");
    selectMap(main);

    // Only the second pick was reported; the first was remembered, and the filter was left alone.
    std::vector<std::string> lines = waitForLines(reportFile(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(R"(Map Choosed "(2)Valley.scm" Map kind " All Maps" Server time )"))
        << lines[0];
    EXPECT_NE(lines[0].find(R"(Prior map selected "(2)Valley.scm"  Zelvane 3.0 agent by quarvis )"),
              std::string::npos)
        << lines[0];
}

TEST_F(Journey, AReportThatFindsNoWindowSaysSo)
{
    installGame({"(2)Valley.scm"});
    writeProgramSettings(
        {{"StarcraftExe", "/games/StarCraft.exe"}, {"Extensions", "All"}, {"Windowname", "Brood War"}});
    ASSERT_TRUE(startReceiver("Chat", reportFile()));
    Shown main = startProgram();
    ASSERT_TRUE(main);
    click(main, kScanForMaps);
    click(main, kPlayerFilter);
    selectMap(main);

    EXPECT_TRUE(programSays(noWindowText("Brood War")));
    expectNoticeAbove(main);
    EXPECT_FALSE(std::filesystem::exists(reportFile()) && std::filesystem::file_size(reportFile()) > 0)
        << "something was typed into another window";
}

TEST_F(Journey, TheReportNeverGoesIntoTheProgramsOwnWindowWhateverItsName)
{
    installGame({"(2)Valley.scm"});
    writeProgramSettings(
        {{"StarcraftExe", "/games/StarCraft.exe"}, {"Extensions", "All"}, {"Windowname", "Zelvane"}});
    ASSERT_TRUE(startReceiver("Zelvane chat", reportFile()));
    Shown main = startProgram(); // on top, its title beginning with the name
    ASSERT_TRUE(main);
    click(main, kScanForMaps);
    click(main, kPlayerFilter);
    selectMap(main);

    std::vector<std::string> lines = waitForLines(reportFile(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(R"(Map Choosed "(2)Valley.scm" Map kind " All Maps" Server time )"))
        << lines[0];
}

TEST_F(Journey, ASaveFailureIsShownAboveTheSettingsWindowAndAnsweredWithEnter)
{
    installGame({"(2)Valley.scm"});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    Shown config = openSettings(main);
    ASSERT_TRUE(config);

    // The settings file's lock cannot be taken, so the save fails.
    std::filesystem::create_directories(settingsFolder() + "/user.reg.lock");

    click(config, kConfigClose);
    answerSaveFailure(config);

    std::filesystem::remove(settingsFolder() + "/user.reg.lock");
    ASSERT_TRUE(minimise(config.id));
    chooseMenu(main, "Settings");
    EXPECT_TRUE(waitUntilViewable(config.id)) << "choosing Settings brings a minimised window back";
    closeSettings(config);
    EXPECT_EQ(programValue("Extensions"), "All");
}

TEST_F(Journey, TheCopyQuestionIsShownAboveTheOpenSettingsWindow)
{
    installGame({"(2)Valley.scm"});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    Shown config = openSettings(main);
    ASSERT_TRUE(config);
    moveWindow(config.id, 380, 0); // out of the way of the main window's buttons

    click(main, kScanForMaps);
    click(main, kSelectMap);
    Window question = waitForBoxAbove("Confirm", config.id);
    ASSERT_TRUE(question);
    EXPECT_TRUE(cancel(question));
}

// The first run, started from the menu with no WINEPREFIX, asks for the game: its file dialog opens in the
// game's folder, where its program's bare name is enough.
class FirstRun : public Journey {
protected:
    void expectTheGameAskedForAt(const std::string& game)
    {
        launchProgram();
        Window question = waitForWindow("Confirm");
        ASSERT_TRUE(question && waitUntilActive(question)) << "the first run did not ask for the game";
        pressKeys("Return"); // Yes
        Window dialog = waitForWindow("Open");
        ASSERT_TRUE(dialog && waitUntilActive(dialog)) << "the file dialog did not open";
        pressKeys("ctrl+a");
        enterPath("StarCraft.exe");
        EXPECT_TRUE(waitUntilGone(dialog)) << "the dialog did not open in the game's folder";
        EXPECT_TRUE(waitForWindow(kMainTitle));
        EXPECT_EQ(gameValue("Installpath"), game);
    }
};

// Installed through Lutris, the game's prefix is ~/Games/NAME.
TEST_F(FirstRun, FindsTheGameInALutrisPrefixAndAsksForItThere)
{
    const std::string game = makeWinePrefix(home() / "Games/starcraft", "Program Files (x86)/StarCraft");
    std::ofstream(game + "/StarCraft.exe") << "MZ";
    std::filesystem::create_directories(home() / ".config/lutris/games");
    std::ofstream(home() / ".config/lutris/games/starcraft-1.yml")
        << "game:\n  exe: drive_c/Program Files (x86)/StarCraft/StarCraft.exe\n  prefix: "
        << home() / "Games/starcraft"
        << "\nwine:\n  version: lutris-7.2-2-x86_64\n";
    makeWinePrefix(home() / ".wine"); // Wine's own prefix, without the game
    expectTheGameAskedForAt(game);
}

// A new installation of Lutris keeps its game files in its data folder, and the player put the prefix on
// another disk.
TEST_F(FirstRun, FindsTheGameThatLutrisKeepsInItsDataFolderOnAnotherDisk)
{
    const std::string game = launcherLayout("Lutris, its data folder")
                                 .make(home().path(), home() / "disk2", home() / ".local/share");
    ASSERT_FALSE(std::filesystem::exists(home() / ".config/lutris"));
    expectTheGameAskedForAt(game);
}

// The box before the report closes on a key's press, and the player's key is still down for a moment
// after: Return on the copy's box, or the No button's letter on the question. The report waits for it
// to come up and arrives whole, with its Enter (a press of a key that is held is lost).
TEST_F(Journey, TheReportArrivesWholeWhenItsBoxIsClosedWithAKeyStillHeld)
{
    installGame({"(2)Valley.scm"});
    writeProgramSettings(
        {{"StarcraftExe", "/games/StarCraft.exe"}, {"Extensions", "All"}, {"Windowname", "Brood War"}});
    ASSERT_TRUE(startReceiver("Brood War", reportFile()));
    Shown main = startProgram();
    ASSERT_TRUE(main);
    PlayerKeyboard player(server().name());
    ASSERT_TRUE(player.ready()) << "the X server has no keyboard of its own";
    click(main, kScanForMaps);
    struct Case {
        const char* name;
        const char* box; // the box that precedes the report
        KeySym key;      // closes it
        bool copy;       // Yes first, then the copy's box
    };
    const Case cases[] = {{"Return on the copy's box", "Information", XK_Return, true},
                          {"n (No) on the question", "Confirm", XK_n, false}};
    std::size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report brought the receiver to the front, over the main window: back with Alt+Tab.
        for (int attempt = 0; attempt < 4 && activeWindow() != main.id; ++attempt) {
            switchWindows(1 + attempt % 2);
            waitFor([&] { return activeWindow() == main.id; }, std::chrono::seconds(2));
        }
        ASSERT_EQ(activeWindow(), main.id);
        click(main, kSelectMap);
        Window box = waitForBoxAbove("Confirm", main.id);
        ASSERT_TRUE(box);
        if (c.copy) {
            pressKeys("Return"); // Yes
            box = waitForBoxAbove(c.box, main.id);
            ASSERT_TRUE(box);
        }
        player.set(c.key, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        player.set(c.key, false);
        std::vector<std::string> lines = waitForLines(reportFile(), ++reports);
        ASSERT_EQ(lines.size(), reports);
        EXPECT_TRUE(
            lines.back().starts_with(R"(Map Choosed "(2)Valley.scm" Map kind " All Maps" Server time )"))
            << lines.back();
        EXPECT_TRUE(lines.back().ends_with("  Zelvane 3.0 agent by quarvis ")) << lines.back();
    }
}

TEST_F(Journey, CopyingAMapThatVanishedSaysSoKeepsTheCollectionAndStillReports)
{
    installGame({"(2)Valley.scm"});
    writeProgramSettings(
        {{"StarcraftExe", "/games/StarCraft.exe"}, {"Extensions", "All"}, {"Windowname", "Brood War"}});
    std::filesystem::create_directories(gameFolder() + "/maps/Zelvane");
    std::ofstream(gameFolder() + "/maps/Zelvane/notes.txt") << "kept with the last copy";
    ASSERT_TRUE(startReceiver("Brood War", reportFile()));
    Shown main = startProgram();
    ASSERT_TRUE(main);
    click(main, kScanForMaps);
    click(main, kSelectMap);
    Window question = waitForBoxAbove("Confirm", main.id);
    ASSERT_TRUE(question);
    std::filesystem::remove(gameFolder() + "/maps/(2)Valley.scm"); // between the question and the answer
    pressKeys("Return");                                           // Yes
    Window warning = waitForBoxAbove("Warning", main.id);
    ASSERT_TRUE(warning);
    pressKeys("Return");
    EXPECT_TRUE(waitUntilGone(warning));

    std::vector<std::string> lines = waitForLines(reportFile(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(R"(Map Choosed "(2)Valley.scm")")) << lines[0];
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(gameFolder() + "/maps/Zelvane"))
        kept.push_back(entry.path().filename());
    EXPECT_EQ(kept, std::vector<std::string>{"notes.txt"});
}

// A settings file cut short: said once at start, before the main window; the settings window's close box
// names it, and the window still closes; nothing is written into the file.
TEST_F(Journey, AnUnreadableSettingsFileIsSaidOnceAtStartAndDoesNotKeepTheSettingsWindowOpen)
{
    installGame({"(2)Valley.scm"});
    const std::string cut =
        "WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 1\n\"Windown";
    std::ofstream(settingsFolder() + "/user.reg", std::ios::binary) << cut;
    launchProgram();
    Window warning = waitForWindow("Warning");
    ASSERT_TRUE(warning && waitUntilActive(warning)) << "no warning at start";
    pressKeys("Return");
    EXPECT_TRUE(waitUntilGone(warning));
    Shown main{waitForWindow(kMainTitle), kMainClientHeight};
    ASSERT_TRUE(main && waitUntilActive(main.id));

    Shown config = openSettings(main);
    ASSERT_TRUE(config);
    click(config, kConfigClose);
    answerSaveFailure(config);
    closeSettings(config);

    for (Window window : stacking())
        EXPECT_NE(titleOf(window), "Warning") << "warned a second time";
    EXPECT_EQ(fileBytes(settingsFolder() + "/user.reg"), cut);
}

// Another program holds the settings file's lock: the window keeps answering, and the save fails saying so.
TEST_F(Journey, ASettingsLockHeldElsewhereNeitherStallsTheWindowNorIsWaitedFor)
{
    installGame({"(2)Valley.scm"});
    writeProgramSettings({{"StarcraftExe", ""}, {"Extensions", "Broodwar"}, {"Windowname", "Brood War"}});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    Shown config = openSettings(main);
    ASSERT_TRUE(config);
    int lock = ::open((settingsFolder() + "/user.reg.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string before = fileBytes(settingsFolder() + "/user.reg");

    click(config, kConfigClose);
    std::optional<std::chrono::milliseconds> answer = pingAnswerTime(server().name(), config.id);
    ASSERT_TRUE(answer) << "the window stopped answering";
    EXPECT_LT(answer->count(), 1000) << "the ping waited for the lock";
    answerSaveFailure(config);
    EXPECT_EQ(fileBytes(settingsFolder() + "/user.reg"), before);

    ::close(lock);
    closeSettings(config);
    EXPECT_EQ(programValue("Extensions"), "Broodwar");
}

} // namespace
} // namespace zelvane::testing
