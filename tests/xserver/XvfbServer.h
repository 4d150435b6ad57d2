#pragma once

#include "fakes/TempDir.h"
#include "xserver/ChildProcess.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvane::testing {

// A private X server for one test suite, never the display of the person running the tests. While it
// runs, DISPLAY names it inside this test process only, so the code under test connects to it.
class XvfbServer final {
public:
    // nullptr when Xvfb is not installed or did not come up; skipReason() says which. `screen` is Xvfb's
    // WIDTHxHEIGHTxDEPTH.
    static std::unique_ptr<XvfbServer> start(const std::string& screen = "640x480x24");
    static const std::string& skipReason();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& name() const { return m_name; }
    // The tests' own connection, kept open for the server's whole life.
    Display* display() const { return m_display; }
    // What children need to reach this server and nothing else.
    std::vector<std::string> environment() const;

    // Starts openbox and waits until it announces itself on the root window.
    bool startOpenbox();
    // Runs setxkbmap with these arguments against this server.
    bool setKeyboard(const std::vector<std::string>& arguments);

private:
    XvfbServer() = default;
    bool waitForWindowManager() const;

    TempDir m_home;
    std::unique_ptr<ChildProcess> m_xvfb;
    std::unique_ptr<ChildProcess> m_openbox;
    std::string m_name;
    Display* m_display = nullptr;
};

// Every key, Shift/Ctrl/Alt/AltGr included, is up.
bool noKeyIsDown(Display* display);

} // namespace zelvane::testing
