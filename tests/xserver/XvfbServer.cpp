#include "xserver/XvfbServer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

std::string g_skipReason;

bool hasProperty(Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    const bool ok = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type,
                                       &format, &items, &after, &data) == Success;
    XFree(data);
    return ok && items > 0;
}

template <typename Done> bool waitFor(Done done)
{
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline;) {
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

} // namespace

const std::string& XvfbServer::skipReason()
{
    return g_skipReason;
}

std::unique_ptr<XvfbServer> XvfbServer::start(const std::string& screen)
{
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) {
        g_skipReason = "Xvfb is not installed (Debian package xvfb; scripts/install-deps.sh installs it)";
        return nullptr;
    }
    std::unique_ptr<XvfbServer> server(new XvfbServer);
    // -noreset: a server that resets when its last client leaves also forgets the layout set for a test.
    server->m_xvfb =
        std::make_unique<ChildProcess>(std::vector<std::string>{xvfb, "-displayfd", "1", "-noreset",
                                                                "-nolisten", "tcp", "-screen", "0", screen},
                                       std::vector<std::string>{});
    auto number = server->m_xvfb->readLine(10s);
    if (!number || number->empty()) {
        g_skipReason = "Xvfb did not start";
        return nullptr;
    }
    server->m_name = ":" + *number;
    server->m_display = XOpenDisplay(server->m_name.c_str());
    if (!server->m_display) {
        g_skipReason = "cannot connect to Xvfb on " + server->m_name;
        return nullptr;
    }
    ::setenv("DISPLAY", server->m_name.c_str(), 1);
    return server;
}

XvfbServer::~XvfbServer()
{
    m_openbox.reset();
    if (m_display)
        XCloseDisplay(m_display);
    m_xvfb.reset();
    ::unsetenv("DISPLAY");
}

std::vector<std::string> XvfbServer::environment() const
{
    return {"DISPLAY=" + m_name,
            "HOME=" + m_home.path(),
            "XDG_CONFIG_HOME=" + m_home / "config",
            "XDG_CACHE_HOME=" + m_home / "cache",
            "XDG_DATA_HOME=" + m_home / "data",
            "XAUTHORITY=" + m_home / "Xauthority"};
}

bool XvfbServer::startOpenbox()
{
    const std::string openbox = findProgram("openbox");
    if (openbox.empty())
        return false;
    m_openbox =
        std::make_unique<ChildProcess>(std::vector<std::string>{openbox, "--sm-disable"}, environment());
    return m_openbox->started() && waitForWindowManager();
}

// openbox announces itself before it has finished starting, and an event that reaches it during its start
// can sit unread until the next one arrives. A probe window that it adopts (gives WM_STATE) shows that it
// is ready; touching a root property meanwhile wakes it up.
bool XvfbServer::waitForWindowManager() const
{
    const Window root = DefaultRootWindow(m_display);
    if (!waitFor([&] { return hasProperty(m_display, root, "_NET_SUPPORTING_WM_CHECK"); }))
        return false;
    const Window probe = XCreateSimpleWindow(m_display, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_display, probe);
    const Atom nudge = XInternAtom(m_display, "ZELVANE_TEST_NUDGE", False);
    const bool adopted = waitFor([&] {
        XChangeProperty(m_display, root, nudge, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
        XSync(m_display, False);
        return hasProperty(m_display, probe, "WM_STATE");
    });
    XDestroyWindow(m_display, probe);
    XDeleteProperty(m_display, root, nudge);
    XSync(m_display, False);
    return adopted;
}

bool XvfbServer::setKeyboard(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{findProgram("setxkbmap"), "-display", m_name};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (argv[0].empty())
        return false;
    ChildProcess setxkbmap(argv, environment());
    return setxkbmap.started() && setxkbmap.succeeded();
}

bool noKeyIsDown(Display* display)
{
    char keys[32];
    XQueryKeymap(display, keys);
    return std::all_of(std::begin(keys), std::end(keys), [](char byte) { return byte == 0; });
}

} // namespace zelvane::testing
