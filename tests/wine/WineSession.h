#pragma once

// Wine on a test's private X server, and a Windows program of our own that receives the report.
//
//   auto server = XvfbServer::start();                 // and server->startOpenbox()
//   auto wine = WineSession::start(*server);           // nullptr: GTEST_SKIP() or FAIL() with why()
//   WineReceiver game(*wine, "Brood War");             // its window is up once ready() is true
//   ... type a line ending in Enter into it ...
//   EXPECT_EQ(game.nextLine(), "what was typed");
//
// Every test run shares one prefix, made by the `wine_prefix` CTest fixture (or here, when a test binary
// is run on its own). CMake: link `zelvane_wine_fixture` and register the tests with
// `PROPERTIES ${ZELVANE_WINE_TEST_PROPERTIES}`.

#include "fakes/TempDir.h"
#include "xserver/ChildProcess.h"
#include "xserver/XvfbServer.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvane::testing {

// Where Wine shows its windows: a connection of the test's own and what a child needs to reach that server.
struct WineDisplay {
    Display* display = nullptr;
    std::vector<std::string> environment;
};

class WineSession final {
public:
    // Why start() gave nothing.
    struct Failure {
        bool wineMissing = false; // no 64-bit Wine here: the tests skip
        std::string message;
    };

    // Makes the shared prefix if needed; nullptr when Wine cannot run, and why() says why.
    static std::unique_ptr<WineSession> start(const XvfbServer& server);
    // On another server (a compositor's Xwayland), in a copy of the shared prefix at `prefix`, so that
    // ending this session's Wine ends no other's.
    static std::unique_ptr<WineSession> startOwn(WineDisplay display, const std::string& prefix);
    static const Failure& why();
    // Ends every Wine process of the prefix, this session's and any it left behind.
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // What a Wine program needs: the server's environment, the prefix, Wine kept quiet.
    std::vector<std::string> environment() const;
    // Runs `wine` with these arguments (a Windows program and its arguments, or a built-in one).
    std::unique_ptr<ChildProcess> run(const std::vector<std::string>& arguments) const;
    Display* display() const { return m_display.display; }

    // A Unix path as Wine programs name it (Z:\...).
    static std::string windowsPath(const std::string& unixPath);

private:
    WineSession(WineDisplay display, std::string prefix)
        : m_display(std::move(display)), m_prefix(std::move(prefix))
    {
    }
    static bool makeSharedPrefix();
    void stopWine() const;

    WineDisplay m_display;
    std::string m_prefix;
};

// The receiver: a plain Win32 window with the given title that writes each line it receives (the
// characters of its WM_CHAR messages up to Enter) to a file, which this reads back in UTF-8.
class WineReceiver final {
public:
    struct Options {
        bool minimized = false; // shown minimised, without taking the focus
        std::string desktop;    // inside the Wine virtual desktop of this name, which has no blank
    };

    // With a `program`, the receiver copied there, as a game's program; else where it is built.
    WineReceiver(const WineSession& wine, const std::string& title, const Options& options,
                 const std::string& program = {});
    WineReceiver(const WineSession& wine, const std::string& title) : WineReceiver(wine, title, Options{}) {}

    // The window is up and its X window carries the title; false when it did not come up in time.
    bool ready() const { return m_window != 0; }
    // The X window that carries the title (in a virtual desktop, a child of the desktop's window).
    Window window() const { return m_window; }
    // The next complete line received, without its end; nullopt when none came within `timeout`.
    std::optional<std::string> nextLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    bool waitForWindow(Display* display, const std::string& title, bool minimized);
    std::optional<std::string> readLine(); // the next whole line written, if there is one

    TempDir m_folder;
    std::string m_output;
    std::unique_ptr<ChildProcess> m_process;
    Window m_window = 0;
    std::size_t m_read = 0;
};

// The client window (never a frame) whose WM_NAME is `title`, else the first window inside a client with it,
// searched depth first; 0 when there is none.
Window findTitledWindow(Display* display, const std::string& title);

} // namespace zelvane::testing
