#include "core/ReportDelivery.h"

namespace zelvane {
namespace {

// Why a report was not typed, as far as the route got.
enum class Stop { NoKeyboard, NoWindow, NotFocused, Cancelled, Typing };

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

std::string typingStopText(TypingStop stop, const std::string& windowName)
{
    switch (stop) {
    case TypingStop::WindowClosed:
        return windowClosedText(windowName);
    case TypingStop::KeyHeldBefore:
        return keyHeldBeforeText();
    case TypingStop::KeyHeld:
        return keyHeldText();
    case TypingStop::FocusLost:
        break;
    }
    return focusLostText(windowName);
}

std::string stopText(Stop stop, const TypingJob& job, const std::string& windowName)
{
    switch (stop) {
    case Stop::NoKeyboard:
        return noKeyboardText();
    case Stop::NoWindow:
        return noWindowText(windowName);
    case Stop::NotFocused:
        return notFocusedText(windowName);
    case Stop::Typing:
        return typingStopText(job.stopReason(), windowName);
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
    // The keys are read and their boxes shown first (a box would take the focus from the game), then the
    // game's window comes to the front, then the keys go out: each step only once the one before it held.
    const std::unique_ptr<TypingJob> job = route.keyboard.prepare(keys);
    if (!job) {
        route.notice.tell(noKeyboardText());
        return false;
    }
    // Where the desktop asks first, the player learns why a dialog came up; its answer comes before the
    // game's window is brought to the front (the dialog has the focus until then).
    if (job->consent() != TypingConsent::NotAsked)
        route.notice.tell(desktopAsksText(job->consent()));
    if (const Result allowed = job->allow(); !allowed.ok) {
        route.notice.tell(notAllowedText(allowed.reason));
        return false;
    }
    Stop stop = Stop::Typing;
    if (bringToFront(windowName, route, stop) && job->type())
        return true;
    // The player who pressed Cancel knows already.
    if (stop != Stop::Cancelled)
        route.notice.tell(stopText(stop, *job, windowName));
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

std::string windowClosedText(const std::string& windowName)
{
    return "Report stopped: the window " + quoted(windowName) + " was closed while it was typed";
}

std::string keyHeldBeforeText()
{
    return "Report not typed: a key was held down on the keyboard for more than a second";
}

std::string keyHeldText()
{
    return "Report stopped: a key was held down on the keyboard while it was typed";
}

std::string desktopAsksText(TypingConsent consent)
{
    const std::string asks = "Your desktop asks whether Zelvane may type into the game";
    return consent == TypingConsent::AskedOnce ? asks + "; once you allow it, it will not ask again"
                                               : asks + " (once each time Zelvane runs)";
}

std::string notAllowedText(const std::string& why)
{
    return "Report not typed: " + why;
}

std::string noKeyboardText()
{
    return "Report not typed: there is no keyboard to type it with";
}

} // namespace zelvane
