#pragma once

// gtest first: Xlib defines None and Bool as macros, which gtest uses as names.
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "xserver/ChildProcess.h"
#include "xserver/PrivateServerTest.h"

#include <X11/Xlib.h>

#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvane::testing {

// Waits until `done` holds, looking every 20 ms; false when it did not within `patience`.
template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds patience = std::chrono::seconds(10))
{
    for (auto deadline = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < deadline;) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A control's place inside its window's client area (left, top, width, height), as the windows lay out.
struct Place {
    int left, top, width, height;
};

// One of the program's windows, or a box, as the window manager manages it.
struct Shown {
    Window id = 0;
    // The height of the window's own layout: what the window is taller than that is its menu bar.
    int clientHeight = 0;
    explicit operator bool() const { return id != 0; }
};

// A user's desktop for one journey: a private X server with openbox (shared by the suite), a private home
// whose settings the journey prepares, the real program started on it, and a user's keyboard and mouse
// (xdotool). Everything is judged from outside: files on disk, the window manager's lists, and text that
// reaches another program's window.
class Desktop : public PrivateServerTest<true> {
protected:
    static constexpr const char* kMainTitle = "Zelvane 3.0 BETA!  by Quarvis";
    static constexpr int kMainClientHeight = 381;
    static constexpr int kConfigClientHeight = 354;

    void SetUp() override;
    void TearDown() override;

    // Settings as the game and an earlier run left them, written before the program starts.
    void installGame(std::initializer_list<const char*> maps);
    void writeProgramSettings(const std::map<std::string, std::string>& values);
    // A value of the settings files as they are on disk now; nothing when it is not there.
    std::optional<std::string> gameValue(const std::string& name) const;
    std::optional<std::string> programValue(const std::string& name) const;
    std::string settingsFolder() const { return m_home / "config/zelvane"; }
    const TempDir& home() const { return m_home; }
    std::string gameFolder() const { return m_home / "game"; }

    // Starts a terminal titled `title` whose typed lines are appended to `file`; returns its window.
    Window startReceiver(const std::string& title, const std::string& file);
    // Starts the program and waits for its main window to be shown and active.
    Shown startProgram();
    // Starts the program without waiting: a first run asks its questions before the main window shows.
    void launchProgram();
    // Entries ("NAME=value") for the program's environment, on top of the desktop's; before it starts.
    void addProgramEnvironment(const std::vector<std::string>& entries);
    // Waits for the program to write this line to its standard output or error, passing over others.
    bool programSays(const std::string& line, std::chrono::milliseconds patience = std::chrono::seconds(15));

    // Waits for a managed window with exactly this title; 0 when none came.
    Window waitForWindow(const std::string& title);
    // Waits for the window to be gone from the screen (closed, hidden or minimised).
    bool waitUntilGone(Window window);
    bool waitUntilViewable(Window window);
    bool waitUntilActive(Window window);
    bool isViewable(Window window) const;
    bool frameIsWhole(Window window) const;
    // The window manager's frame around the window (the window itself when it has none).
    Window frameOf(Window window) const;
    // A menu (a window the window manager does not manage) is open.
    bool popupIsShown() const;
    Window activeWindow() const;
    // Where the window lies on the screen, in the screen's pixels.
    Place screenPlace(Window window) const;
    // The managed windows, bottom first, as the window manager stacks them.
    std::vector<Window> stacking() const;
    std::string titleOf(Window window) const;
    // The names of the atoms, or the numbers, that a property of the window holds; empty when it has none.
    std::vector<std::string> atomsOf(Window window, const char* property) const;
    std::vector<unsigned long> cardinalsOf(Window window, const char* property) const;

    // The user's hands.
    void click(const Shown& window, Place control, int clicks = 1);
    // A click at this point of the screen.
    void clickAt(int x, int y);
    // The pointer moved to this point of the screen, and left there.
    void pointAt(int x, int y);
    void chooseMenu(const Shown& mainWindow, const char* menu);
    void typeText(const std::string& text);
    void pressKeys(const std::string& keys);
    // Alt held down over `tabs` presses of Tab: the window manager's switch to another window.
    void switchWindows(int tabs);
    // Types a path into a file dialog's file name edit and presses Enter, as a user who knows the path.
    void enterPath(const std::string& path);
    // Drags the window to this place on the screen.
    void moveWindow(Window window, int x, int y);
    // Gives the window this size, as dragging its frame's corner does.
    void resizeWindow(Window window, int width, int height);
    // Minimises the window as its title bar's button does; true once it is done and the focus has moved on.
    bool minimise(Window window);
    // Presses Escape until the window is gone (a completion list may take the first one).
    bool cancel(Window window);

    // Lines written to `file` so far, waiting until there are at least `count`.
    std::vector<std::string> waitForLines(const std::string& file, std::size_t count);

private:
    void xdotool(const std::vector<std::string>& arguments);
    std::vector<std::string> environment() const;
    std::optional<std::string> regValue(const std::string& file, const std::string& name) const;

    TempDir m_home;
    std::unique_ptr<ChildProcess> m_program;
    std::vector<std::unique_ptr<ChildProcess>> m_receivers;
    std::vector<std::string> m_programEnvironment;
};

} // namespace zelvane::testing
