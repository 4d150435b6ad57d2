/*
 * Brings up a virtual X server with a window manager and the one QApplication of the test binary,
 * and takes them down at the end. SetUp() fills the server and the skip reason, which are shared
 * by the whole file, and the static functions read them. The object registers itself with
 * GoogleTest during static initialisation, and GoogleTest then owns it.
 */
#include "QtOnXvfb.h"

#include <QApplication>

#include "xserver/XvfbServer.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>

namespace zelvane::testing {

namespace {

std::unique_ptr<XvfbServer> s_server;
std::string s_skipReason;

} // namespace

XvfbServer* QtOnXvfb::server()
{
    return s_server.get();
}

const std::string& QtOnXvfb::skipReason()
{
    return s_skipReason;
}

QtOnXvfb::QtOnXvfb() = default;
QtOnXvfb::~QtOnXvfb() = default;

void QtOnXvfb::SetUp()
{
    s_server = XvfbServer::start();
    // A server whose window manager fails counts as no server, because isManaged() could not be
    // answered on it.
    if (s_server && !s_server->startOpenbox())
        s_server.reset(), s_skipReason = "openbox did not start";
    else if (!s_server)
        s_skipReason = XvfbServer::skipReason();
    // Without a server there is still an application, so that the tests can skip cleanly.
    ::setenv("QT_QPA_PLATFORM", s_server ? "xcb" : "offscreen", 1);
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
}

void QtOnXvfb::TearDown()
{
    // The application's windows go before the server they are on.
    m_application.reset();
    s_server.reset();
}

bool QtOnXvfb::isManaged(unsigned long window)
{
    // Call this only while server() gives a server.
    Display* display = s_server->display();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), clients, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    // Xlib returns 32-bit items as an array of unsigned long, which is also what Window is, so the
    // list can be searched in place.
    const auto* windows = reinterpret_cast<const Window*>(data);
    const bool managed = windows && std::find(windows, windows + count, window) != windows + count;
    XFree(data);
    return managed;
}

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtOnXvfb);

} // namespace zelvane::testing
