// Google Test before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "xserver/XvfbServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace zelvane::testing {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs a shell command line; its exit status and standard output.
Outcome run(const std::string& command)
{
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        outcome.output += buffer;
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Both scans list what find lists, less what hidden folders hold, on a tree with hidden files and folders
// and a link loop: the count that bench/run compares before it times anything.
TEST(BenchTools, ScanAndScanUiCountWhatFindCounts)
{
    TempDir home;
    const std::string tree = home / "maps";
    ASSERT_EQ(run(std::string(ZELVANE_MAKE_MAPS_TREE) + " " + quoted(tree) + " 700").status, 0);
    const Outcome found = run("find " + quoted(tree) + " -iname '*.sc*' | grep -vc '/\\.[^/]*/'");
    ASSERT_GT(std::stoi(found.output), 400);
    const std::string tool = std::string(ZELVANE_BENCH_TOOL) + " ";
    EXPECT_EQ(run(tool + "scan " + quoted(tree) + " '*.sc*'").output, found.output);
    EXPECT_EQ(run(tool + "scan-ui " + quoted(tree) + " '*.sc*' 2>/dev/null").output, found.output);
}

// On a private server: typing into a window that is not there fails, and a window's start is timed to
// its mapping.
TEST(BenchTools, TypeFailsWithoutItsWindowAndStartEndsAtTheMap)
{
    auto server = XvfbServer::start();
    if (!server)
        GTEST_SKIP() << XvfbServer::skipReason();
    const std::string tool = std::string(ZELVANE_BENCH_TOOL) + " ";
    EXPECT_EQ(run(tool + "type 'No such window' 'some text'").status, 2);
    // On the X server, not the offscreen platform the tests otherwise run Qt on. bench/run reads the
    // milliseconds from the spawn to the map.
    const Outcome mapped = run("QT_QPA_PLATFORM=xcb " + tool + "until-mapped " ZELVANE_BARE_WINDOW);
    EXPECT_EQ(mapped.status, 0);
    EXPECT_GT(std::atof(mapped.output.c_str()), 0.0) << mapped.output;
    EXPECT_EQ(run(tool + "until-mapped /bin/true").status, 1);
}

} // namespace
} // namespace zelvane::testing
