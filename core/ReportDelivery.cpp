#include "core/ReportDelivery.h"

namespace zelvane {
namespace {

// Why a report was not typed, as far as the route got.
enum class Stop { NoKeyboard, NoWindow, NotFocused, Cancelled, FocusLost };

std::string quoted(const std::string& windowName)
{
    return "'" + windowName + "'";
}

// The desktop hands the focus over, or the player does; which one gave up otherwise.
bool bringToFront(const std::string& windowName, const ReportRoute& route, Stop& stop)
{
    // A box of ours that has just closed may still be on its way out: a window manager that acts on its
    // going after our request gives the focus back to our main window.
    route.notice.settle();
    Activation activation = route.windows.ActivateWindow(windowName);
    if (activation == Activation::FoundNotFocused) {
        route.notice.settle();
        activation = route.windows.ActivateWindow(windowName);
    }
    if (activation == Activation::Focused)
        return true;
    if (activation == Activation::NotFound) {
        stop = Stop::NoWindow;
        return false;
    }
    // Many Wayland desktops let no program hand the focus to another; the player's click always does.
    const ReportNotice::Wait wait = route.notice.waitForFocus(
        waitingText(windowName), [&] { return route.windows.HasFocus(windowName); }, kPlayerFocusWait);
    stop = wait == ReportNotice::Wait::Cancelled ? Stop::Cancelled : Stop::NotFocused;
    return wait == ReportNotice::Wait::Focused;
}

std::string stopText(Stop stop, const std::string& windowName)
{
    switch (stop) {
    case Stop::NoKeyboard:
        return noKeyboardText();
    case Stop::NoWindow:
        return noWindowText(windowName);
    case Stop::NotFocused:
        return notFocusedText(windowName);
    case Stop::FocusLost:
        return focusLostText(windowName);
    case Stop::Cancelled:
        break;
    }
    return {};
}

} // namespace

bool deliverReport(const std::string& keys, const std::string& windowName, const ReportRoute& route)
{
    // An empty name would match any window, often one of ours: nothing is typed, and the player is told.
    if (windowName.empty()) {
        route.notice.tell(noWindowNameText());
        return false;
    }
    Stop stop = Stop::NoKeyboard;
    bool focused = false;
    const bool typed = route.keyboard.SendKeysWhenReady(keys, false, [&] {
        focused = bringToFront(windowName, route, stop);
        return focused;
    });
    if (typed)
        return true;
    if (focused)
        stop = Stop::FocusLost;
    // The player who pressed Cancel knows already.
    if (stop != Stop::Cancelled)
        route.notice.tell(stopText(stop, windowName));
    return false;
}

std::string waitingText(const std::string& windowName)
{
    return "Click the window " + quoted(windowName) + " to receive the report";
}

std::string noWindowNameText()
{
    return "Report not typed: no game window is named in Settings";
}

std::string noWindowText(const std::string& windowName)
{
    return "Report not typed: no window is named " + quoted(windowName);
}

std::string notFocusedText(const std::string& windowName)
{
    return "Report not typed: the window " + quoted(windowName) + " did not get the focus";
}

std::string focusLostText(const std::string& windowName)
{
    return "Report stopped: the window " + quoted(windowName) + " lost the focus while it was typed";
}

std::string noKeyboardText()
{
    return "Report not typed: there is no keyboard to type it with";
}

} // namespace zelvane
