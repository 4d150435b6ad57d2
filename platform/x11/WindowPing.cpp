#include "platform/x11/WindowPing.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>

#include <poll.h>

namespace zelvane::x11 {
namespace {

// Tells one ping's answer from another's.
std::atomic<long> g_serial{0};

// The program sends the ping back to the root window as it is.
bool waitForAnswer(Display* display, const XEvent& ping, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == ping.xclient.message_type &&
                answer.xclient.data.l[0] == ping.xclient.data.l[0] &&
                answer.xclient.data.l[1] == ping.xclient.data.l[1])
                return true;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, 1);
    }
    return false;
}

} // namespace

bool answersPings(const Connection& connection, Window window)
{
    if (window <= PointerRoot)
        return false;
    ErrorTrap trap(connection.display()); // the window may be gone already
    const std::vector<unsigned long> protocols =
        readLongs(connection.display(), window, connection.atom("WM_PROTOCOLS"), XA_ATOM);
    return std::ranges::find(protocols, connection.atom("_NET_WM_PING")) != protocols.end();
}

bool pingWindow(const Connection& connection, Window window, std::chrono::milliseconds limit)
{
    Display* display = connection.display();
    const Window root = connection.root();
    XSelectInput(display, root, SubstructureNotifyMask); // where the answer comes back
    struct Deselect {
        Display* display;
        Window root;
        ~Deselect() { XSelectInput(display, root, NoEventMask); }
    } deselect{display, root};
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(connection.atom("_NET_WM_PING"));
    event.xclient.data.l[1] = ++g_serial;
    event.xclient.data.l[2] = static_cast<long>(window);
    {
        ErrorTrap trap(display);
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
        if (trap.caughtError())
            return false;
    }
    return waitForAnswer(display, event, limit);
}

} // namespace zelvane::x11
