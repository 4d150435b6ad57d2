// until-mapped: how long a program takes from its start until its first window is on the screen. The
// program is ended there, and the milliseconds from its spawn to the map are printed: a whole-process
// timer (hyperfine) would add this tool's own start and connection to the display, the same for every
// program measured, which brings any ratio of two programs closer to 1.
#include "BenchCommands.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvane::bench {
namespace {

// Waits for a MapNotify of a top-level window below the root, or the end of `child`, or a minute; true
// for the map.
bool waitForMap(Display* display, pid_t child)
{
    pollfd watch{ConnectionNumber(display), POLLIN, 0};
    for (int waits = 0; waits < 1200; ++waits) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return false;
        ::poll(&watch, 1, 50);
    }
    return false;
}

} // namespace

int untilMappedCommand(char** command)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Without a window manager the program's windows are the root's children, so the root reports them.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    pid_t child = -1;
    const auto spawned = std::chrono::steady_clock::now();
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", command[0]);
        return 2;
    }
    const bool mapped = waitForMap(display, child);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - spawned;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (!mapped)
        return 1;
    std::printf("%.2f\n", took.count());
    return 0;
}

} // namespace zelvane::bench
