#include "platform/x11/X11WindowActivator.h"

#include "platform/x11/OwnWindows.h"
#include "platform/x11/Polling.h"
#include "platform/x11/TitleMatch.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Windows.h"

#include <chrono>

namespace zelvane {
namespace {

using x11::Connection;
using x11::pollUntil;
using namespace std::chrono_literals;

// How long the window manager or the server may take to map a window and to hand over the focus.
constexpr auto MapWait = 500ms;
constexpr auto FocusWait = 1000ms;

// Source indication 2: the request comes from a pager-like tool acting for the user, which window
// managers honour without focus-stealing prevention.
constexpr long SourceIsPager = 2;

Window findWindow(const Connection& connection, const std::string& title)
{
    x11::ErrorTrap trap(connection.display());
    std::vector<Window> windows = x11::topLevelWindows(connection);
    // The report is about this program's pick: it never goes into one of this program's own windows.
    std::erase_if(windows, [&](Window window) { return x11::isOwnWindow(connection, window); });
    std::vector<std::string> titles;
    titles.reserve(windows.size());
    for (Window window : windows)
        titles.push_back(x11::windowTitle(connection, window));
    auto chosen = x11::chooseTitle(titles, title);
    return chosen ? windows[*chosen] : None;
}

bool askWindowManager(const Connection& connection, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = SourceIsPager;
    event.xclient.data.l[1] = CurrentTime;
    const long mask = SubstructureRedirectMask | SubstructureNotifyMask;
    const bool sent = XSendEvent(connection.display(), connection.root(), False, mask, &event) != 0;
    XFlush(connection.display());
    return sent;
}

bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool focusDirectly(const Connection& connection, Window window)
{
    Display* display = connection.display();
    x11::ErrorTrap trap(display);
    XMapRaised(display, window);
    XFlush(display);
    if (!pollUntil(MapWait, [&] { return isViewable(display, window); }))
        return false;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    return !trap.caughtError();
}

Window parentOf(Display* display, Window window)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return None;
    XFree(children);
    return parent;
}

// The focus may rest on a child of the window (a toolkit's focus proxy, for one).
bool focusIsWithin(const Connection& connection, Window window)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection.display(), &focus, &revert);
    x11::ErrorTrap trap(connection.display());
    // PointerRoot (1) and None are not windows; walking up from a real window ends at the root.
    for (Window w = focus; w > PointerRoot && w != connection.root(); w = parentOf(connection.display(), w)) {
        if (w == window)
            return true;
    }
    return false;
}

} // namespace

Activation X11WindowActivator::ActivateWindow(const std::string& title)
{
    Connection connection;
    if (!connection.isOpen())
        return Activation::NotFound;
    Window window = findWindow(connection, title);
    if (window == None)
        return Activation::NotFound;
    const bool asked = x11::windowManagerSupports(connection, "_NET_ACTIVE_WINDOW")
                           ? askWindowManager(connection, window)
                           : focusDirectly(connection, window);
    if (asked && pollUntil(FocusWait, [&] { return focusIsWithin(connection, window); }))
        return Activation::Focused;
    return Activation::FoundNotFocused;
}

} // namespace zelvane
