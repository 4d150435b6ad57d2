#include <gtest/gtest.h>

#include "WitnessWindow.h"
#include "xserver/PrivateServerTest.h"
#include "xserver/WindowState.h"

#include "platform/x11/X11WindowActivator.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

Window focusedWindow(Display* display)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// The window manager takes a moment to adopt a new window.
bool waitUntilManaged(Display* display, Window window)
{
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
        if (wmState(display, window) != -1)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A mapped top-level window of this very process, as a toolkit marks it.
Window ownWindow(Display* display, const char* title)
{
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
    XStoreName(display, window, title);
    unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

// A frame as mutter 48 draws it: a top-level window of another client, carrying its client's title, that is
// not a client itself (override-redirect keeps openbox from adopting it).
Window frameWindow(Display* display, const char* title, bool overrideRedirect)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect;
    Window frame = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 80, 80, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XStoreName(display, frame, title);
    XMapRaised(display, frame);
    XSync(display, False);
    return frame;
}

struct Step {
    const char* title;
    Window expected;
};

// Activates each title in turn: each must reach Focused on the expected window. Order matters, since
// activation raises the window.
void expectSteps(Display* display, const std::vector<Step>& steps)
{
    X11WindowActivator activator;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        ASSERT_NE(step.expected, 0u);
        EXPECT_EQ(activator.ActivateWindow(step.title), Activation::Focused);
        EXPECT_EQ(focusedWindow(display), step.expected);
    }
}

using ActivationWithoutWindowManager = PrivateServerTest<false>;
using ActivationUnderOpenbox = PrivateServerTest<true>;

TEST_F(ActivationWithoutWindowManager, ExactTitleFirstThenTopmostPrefix)
{
    WitnessWindow broodWar(server(), "Brood War");
    WitnessWindow extra(server(), "Brood war - extra");
    WitnessWindow latin1(server(), "Brood Wär", {"--latin1-only"});
    expectSteps(display(), {
                               {"brood", latin1.window()}, // created last, so on top
                               {"Brood war", broodWar.window()},
                               {"BROOD WAR - EXTRA", extra.window()},
                               {"brood wär", latin1.window()}, // WM_NAME in Latin-1 read as UTF-8
                               {"brood", latin1.window()},
                           });
    EXPECT_EQ(X11WindowActivator().ActivateWindow("Brood WÄr"), Activation::NotFound);
    EXPECT_EQ(X11WindowActivator().ActivateWindow("StarCraft"), Activation::NotFound);
}

TEST_F(ActivationWithoutWindowManager, NeverChoosesAWindowOfThisProcess)
{
    Window own = ownWindow(display(), "Brood War");
    EXPECT_EQ(X11WindowActivator().ActivateWindow("Brood War"), Activation::NotFound);
    {
        WitnessWindow game(server(), "Brood War - game");
        expectSteps(display(), {{"Brood War", game.window()}}); // past the exact title, which is our own
    }
    XDestroyWindow(display(), own);
    XSync(display(), False);
}

TEST_F(ActivationWithoutWindowManager, MapsAnUnmappedWindowBeforeFocusingIt)
{
    WitnessWindow hidden(server(), "Hidden Game", {"--unmapped"});
    ASSERT_FALSE(isViewable(display(), hidden.window()));
    expectSteps(display(), {{"Hidden", hidden.window()}});
    EXPECT_TRUE(isViewable(display(), hidden.window()));
}

// Without a window manager's list, the clients are the windows that carry WM_STATE, inside their frames.
TEST_F(ActivationWithoutWindowManager, NeverTakesAFrameForTheGamesWindow)
{
    Window frame = frameWindow(display(), "Brood War", false);
    WitnessWindow game(server(), "Brood War - game");
    XReparentWindow(display(), game.window(), frame, 0, 20);
    const long normal[] = {NormalState, None};
    const Atom wmStateAtom = XInternAtom(display(), "WM_STATE", False);
    XChangeProperty(display(), game.window(), wmStateAtom, wmStateAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normal), 2);
    XSync(display(), False);
    expectSteps(display(), {{"Brood War", game.window()}});
    XDestroyWindow(display(), frame);
    XSync(display(), False);
}

TEST_F(ActivationUnderOpenbox, NeverTakesAFrameForTheGamesWindow)
{
    Window frame = frameWindow(display(), "Brood War", true);
    WitnessWindow game(server(), "Brood War - game");
    ASSERT_TRUE(waitUntilManaged(display(), game.window()));
    expectSteps(display(), {{"Brood War", game.window()}});
    XDestroyWindow(display(), frame);
    XSync(display(), False);
}

TEST_F(ActivationUnderOpenbox, FollowsTheWindowManagersStackingOrder)
{
    WitnessWindow broodWar(server(), "Brood War");
    WitnessWindow extra(server(), "Brood war - extra");
    ASSERT_TRUE(waitUntilManaged(display(), broodWar.window()));
    ASSERT_TRUE(waitUntilManaged(display(), extra.window()));
    expectSteps(display(), {
                               {"brood", extra.window()},
                               {"Brood war", broodWar.window()},
                               {"brood", broodWar.window()}, // activating it raised it
                           });
    EXPECT_EQ(X11WindowActivator().ActivateWindow("StarCraft"), Activation::NotFound);
}

TEST_F(ActivationUnderOpenbox, RestoresAMinimisedWindow)
{
    WitnessWindow game(server(), "Minimised Game", {"--iconic"});
    ASSERT_TRUE(waitUntilManaged(display(), game.window()));
    ASSERT_EQ(wmState(display(), game.window()), IconicState);
    expectSteps(display(), {{"Minimised Game", game.window()}});
    EXPECT_EQ(wmState(display(), game.window()), NormalState);
    EXPECT_TRUE(isViewable(display(), game.window()));
}

// A program that acts late on a focus change, when it next reads its events, may take the focus back
// after the game got it: activation waits until it has read them, tries once more, and says the window
// is not focused when the focus went back again.
TEST_F(ActivationUnderOpenbox, ActivatesOnceMoreWhenAnotherProgramTakesTheFocusBack)
{
    struct Case {
        const char* takesFocusBack;
        Activation expected;
    };
    for (const Case& c : {Case{"1", Activation::Focused}, Case{"1000", Activation::FoundNotFocused}}) {
        SCOPED_TRACE(c.takesFocusBack);
        WitnessWindow game(server(), "Brood War");
        WitnessWindow chat(server(), "Chat", {"--takes-focus-back", c.takesFocusBack});
        ASSERT_TRUE(waitUntilManaged(display(), game.window()));
        ASSERT_TRUE(waitUntilManaged(display(), chat.window()));
        ASSERT_EQ(X11WindowActivator().ActivateWindow("Chat"), Activation::Focused);

        EXPECT_EQ(X11WindowActivator().ActivateWindow("Brood War"), c.expected);
        EXPECT_EQ(focusedWindow(display()),
                  c.expected == Activation::Focused ? game.window() : chat.window());
    }
}

} // namespace
} // namespace zelvane::testing
