// wine_window TITLE LINES COMMAND...: a stand-in for the game's window to type reports into. Starts a
// private Xvfb with openbox, runs the test receiver (a plain Win32 window titled TITLE) under Wine, runs
// COMMAND with DISPLAY naming that server, and appends each line the window receives to the file LINES
// as it arrives. Exits with COMMAND's status.
#include "WineDesktop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace zelvane::testing;
using namespace std::chrono_literals;

int run(char** command)
{
    pid_t child = -1;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0)
        return 127;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: wine_window TITLE LINES COMMAND [ARG...]\n");
        return 64;
    }
    auto desktop = WineDesktop::start();
    if (!desktop)
        return 1;
    WineReceiver game(*desktop->wine, argv[1]);
    if (!game.ready()) {
        std::fprintf(stderr, "the receiver did not come up\n");
        return 1;
    }
    std::ofstream lines(argv[2], std::ios::binary | std::ios::app);
    std::atomic<bool> done = false;
    std::thread copier([&] {
        while (!done)
            if (auto line = game.nextLine(200ms))
                lines << *line << '\n' << std::flush;
    });
    const int status = run(argv + 3);
    done = true;
    copier.join();
    return status;
}
