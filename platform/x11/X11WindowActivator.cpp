#include "platform/x11/X11WindowActivator.h"

#include "base/Ascii.h"
#include "platform/x11/OwnWindows.h"
#include "platform/x11/Polling.h"
#include "platform/x11/TitleMatch.h"
#include "platform/x11/WindowPing.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>

#include <chrono>
#include <optional>
#include <string_view>

namespace zelvane {
namespace {

using x11::Connection;
using x11::pollUntil;
using namespace std::chrono_literals;

// How long the window manager or the server may take to map a window and to hand over the focus.
constexpr auto MapWait = 500ms;
constexpr auto FocusWait = 1000ms;
// The focus usually arrives a millisecond or two after the request, and the report waits for it: asking
// every 10 ms made that the largest part of the time between the player's answer and the first key.
constexpr auto FocusPoll = 1ms;
// How long a program is given to answer a ping; a Wine program on a busy machine can take a while.
constexpr auto PingWait = 1000ms;

// Source indication 2: the request comes from a pager-like tool acting for the user, which window
// managers honour without focus-stealing prevention.
constexpr long SourceIsPager = 2;

// The title Wine gives the window of a virtual desktop (`wine explorer /desktop=NAME`) ends so: "- Wine
// desktop" up to Wine 8, "- Wine Desktop" since, so the case of its letters does not count.
constexpr std::string_view WineDesktopEnd = " - Wine desktop";

bool isWineDesktop(const std::string& title)
{
    return title.size() >= WineDesktopEnd.size() &&
           equalIgnoringAsciiCase(std::string_view(title).substr(title.size() - WineDesktopEnd.size()),
                                  WineDesktopEnd);
}

// A window that may receive the report, and the Wine desktop window it lies in (None at the top level).
struct Candidate {
    Window window = None;
    Window desktop = None;
    std::string title;
};

// The top-level windows, topmost first, then the windows inside each Wine virtual desktop.
std::vector<Candidate> candidates(const Connection& connection)
{
    std::vector<Candidate> found;
    for (Window window : x11::topLevelWindows(connection))
        found.push_back({window, None, x11::windowTitle(connection, window)});
    const std::size_t topLevel = found.size();
    for (std::size_t i = 0; i < topLevel; ++i) {
        if (!isWineDesktop(found[i].title))
            continue;
        for (Window inside : x11::titledChildren(connection, found[i].window))
            found.push_back({inside, found[i].window, x11::windowTitle(connection, inside)});
    }
    return found;
}

// The candidates that are not this program's own windows, with their titles.
std::vector<Candidate> othersWindows(const Connection& connection, std::vector<std::string>& titles)
{
    std::vector<Candidate> windows = candidates(connection);
    // The report is about this program's pick: it never goes into one of this program's own windows.
    std::erase_if(windows,
                  [&](const Candidate& candidate) { return x11::isOwnWindow(connection, candidate.window); });
    titles.reserve(windows.size());
    for (const Candidate& candidate : windows)
        titles.push_back(candidate.title);
    return windows;
}

std::optional<Candidate> findWindow(const Connection& connection, const std::string& title)
{
    x11::ErrorTrap trap(connection.display());
    std::vector<std::string> titles;
    std::vector<Candidate> windows = othersWindows(connection, titles);
    auto chosen = x11::chooseTitle(titles, title);
    return chosen ? std::optional(windows[*chosen]) : std::nullopt;
}

// The time of the server now, as a property change on a window of ours reports it. Window managers judge
// an activation request by its time: mutter, for one, takes the time 0 as a buggy client's.
Time serverTime(const Connection& connection)
{
    Display* display = connection.display();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    Window window = XCreateWindow(display, connection.root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                  CWEventMask, &attributes);
    const Atom stamp = connection.atom("_ZELVANE_TIME_STAMP");
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(display, window, PropertyChangeMask, &event);
    XDestroyWindow(display, window);
    return event.xproperty.time;
}

bool askWindowManager(const Connection& connection, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = SourceIsPager;
    event.xclient.data.l[1] = static_cast<long>(serverTime(connection));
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

bool activateTopLevel(const Connection& connection, Window window)
{
    const bool asked = x11::windowManagerSupports(connection, "_NET_ACTIVE_WINDOW")
                           ? askWindowManager(connection, window)
                           : focusDirectly(connection, window);
    return asked && pollUntil(
                        FocusWait, [&] { return focusIsWithin(connection, window); }, FocusPoll);
}

// Inside its desktop no window manager looks after a Wine window: Wine makes the window that gets the
// X focus its active one.
bool activateInDesktop(const Connection& connection, Window window)
{
    Display* display = connection.display();
    {
        x11::ErrorTrap trap(display);
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        if (trap.caughtError())
            return false;
    }
    return pollUntil(
        FocusWait, [&] { return focusIsWithin(connection, window); }, FocusPoll);
}

// The window that holds the focus or the nearest one above it that answers pings: the top-level window
// of the program that has the focus; None when there is none.
Window focusedProgram(const Connection& connection)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection.display(), &focus, &revert);
    x11::ErrorTrap trap(connection.display());
    for (Window w = focus; w > PointerRoot && w != connection.root(); w = parentOf(connection.display(), w)) {
        if (x11::answersPings(connection, w))
            return w;
    }
    return None;
}

// A program catches up with a focus change only when it reads its events: a Wine window that had the
// focus, or had just been given it, may take it back then, on a busy machine well after the change.
// Once both programs have answered a ping, each has read what the change sent it and acted on it. This
// program's own windows are not asked: it could not answer while it waits here.
bool keptFocus(const Connection& connection, Window window, Window program, Window before)
{
    x11::ErrorTrap trap(connection.display()); // either may be gone by now
    for (Window w : {program, before == program ? None : before}) {
        if (w != None && !x11::isOwnWindow(connection, w) && x11::answersPings(connection, w))
            x11::pingWindow(connection, w, PingWait);
    }
    XSync(connection.display(), False);
    return focusIsWithin(connection, window);
}

bool activate(const Connection& connection, const Candidate& found)
{
    if (found.desktop == None)
        return activateTopLevel(connection, found.window);
    return activateTopLevel(connection, found.desktop) && activateInDesktop(connection, found.window);
}

} // namespace

Activation X11WindowActivator::ActivateWindow(const std::string& title)
{
    Connection connection;
    if (!connection.isOpen())
        return Activation::NotFound;
    std::optional<Candidate> found = findWindow(connection, title);
    if (!found)
        return Activation::NotFound;
    const Window before = focusedProgram(connection);
    const Window program = found->desktop == None ? found->window : found->desktop;
    // Once more when another window took the focus back: the second time it has nothing left to act on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!activate(connection, *found))
            return Activation::FoundNotFocused;
        if (keptFocus(connection, found->window, program, before))
            return Activation::Focused;
    }
    return Activation::FoundNotFocused;
}

bool X11WindowActivator::HasFocus(const std::string& title)
{
    Connection connection;
    if (!connection.isOpen())
        return false;
    x11::ErrorTrap trap(connection.display());
    std::vector<std::string> titles;
    std::vector<Candidate> windows = othersWindows(connection, titles);
    // Only the windows holding the focus take part in the choice, so the one chosen holds it.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!focusIsWithin(connection, windows[i].window))
            titles[i].clear();
    }
    auto chosen = x11::chooseTitle(titles, title);
    return chosen && !titles[*chosen].empty();
}

} // namespace zelvane
