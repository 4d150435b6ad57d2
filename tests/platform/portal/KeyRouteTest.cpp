#include "platform/portal/KeyRoute.h"
#include "platform/posix/StateFolder.h"
#include "platform/x11/ServerRoute.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelvane {
namespace {

TEST(KeyRoute, TheSettingWinsAndAutoAsksTheServerOnlyThen)
{
    struct Case {
        const char* setting;
        bool serverUsesPortal;
        KeyRoute route;
        bool asked;
    };
    const Case cases[] = {
        {nullptr, true, KeyRoute::Portal, true},    {nullptr, false, KeyRoute::XTest, true},
        {"auto", true, KeyRoute::Portal, true},     {"xtest", true, KeyRoute::XTest, false},
        {"portal", false, KeyRoute::Portal, false}, {"PORTAL", false, KeyRoute::XTest, true},
        {"", true, KeyRoute::Portal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        bool asked = false;
        EXPECT_EQ(chooseKeyRoute(c.setting,
                                 [&] {
                                     asked = true;
                                     return c.serverUsesPortal;
                                 }),
                  c.route);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(ServerRoute, OnlyTheServerOptionItselfMeansThePortal)
{
    using Args = std::vector<std::string>;
    EXPECT_TRUE(x11::xtestGoesThroughPortal({"/usr/bin/Xwayland", ":0", "-rootless", "-enable-ei-portal"}));
    EXPECT_FALSE(x11::xtestGoesThroughPortal({"/usr/bin/Xwayland", ":0", "-rootless"}));
    EXPECT_FALSE(x11::xtestGoesThroughPortal({"-enable-ei-portal"})) << "a program of that name";
    EXPECT_FALSE(x11::xtestGoesThroughPortal({"Xwayland", "-enable-ei-portal=no"}));
    EXPECT_FALSE(x11::xtestGoesThroughPortal(Args{}));
    EXPECT_EQ(x11::splitCommandLine(std::string("Xvfb\0:5\0-nolisten\0tcp\0", 22)),
              (Args{"Xvfb", ":5", "-nolisten", "tcp"}));
    EXPECT_EQ(x11::splitCommandLine(std::string("a\0\0b", 4)), (Args{"a", "", "b"}));
    EXPECT_EQ(x11::splitCommandLine(""), Args{});
}

// A process table as /proc shows it: each process's stat (its parent after the name) and command line.
void addProcess(const testing::TempDir& proc, int pid, int parent, const std::string& name,
                const std::string& commandLine)
{
    const std::filesystem::path folder = proc / std::to_string(pid);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "stat") << pid << " (" << name << ") S " << parent << " 1 1 0 -1\n";
    std::ofstream(folder / "cmdline", std::ios::binary) << commandLine;
}

TEST(ServerRoute, ACompositorsXwaylandChildIsTheServer)
{
    using namespace std::string_literals;
    testing::TempDir proc;
    addProcess(proc, 100, 1, "mutter", "mutter\0--headless\0"s);
    addProcess(proc, 200, 100, "Xwayland.real",
               "/usr/bin/Xwayland.real\0-enable-ei-portal\0:1\0-listenfd\0004\0"s);
    addProcess(proc, 201, 100, "Xwayland", "/usr/bin/Xwayland\0:2\0-rootless\0"s);
    addProcess(proc, 202, 100, "helper", "/usr/libexec/helper\0:3\0-enable-ei-portal\0"s);
    addProcess(proc, 300, 1, "Xwayland", "Xwayland\0:3\0-enable-ei-portal\0"s);
    addProcess(proc, 301, 1, "x) S 100", "Xwayland\0:9\0-enable-ei-portal\0"s);
    addProcess(proc, 500, 1, "kwin_wayland", "kwin_wayland\0--xwayland\0"s);
    addProcess(proc, 501, 500, "Xwayland", "Xwayland\0-enable-ei-portal\0-listenfd\0005\0"s);
    addProcess(proc, 600, 1, "Xvfb", "/usr/bin/Xvfb\0:1\0"s);
    addProcess(proc, 601, 600, "Xwayland", "Xwayland\0:1\0-enable-ei-portal\0"s);
    struct Case {
        int peer;
        const char* display;
        bool portal;
        const char* why;
    };
    const Case cases[] = {
        {100, ":1", true, "the child that names our display"},
        {100, ":2", false, "another child names it"},
        {100, ":3", false, "not an Xwayland, or not a child"},
        {100, ":9", false, "two children, neither names it (the parent is read after the name)"},
        {500, ":0", true, "the only Xwayland child"},
        {600, ":1", false, "an X server itself"},
        {999, ":1", false, "gone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x11::xtestGoesThroughPortal(x11::serverCommandLineOf(c.peer, c.display, proc.path())),
                  c.portal)
            << c.peer << " " << c.display << ": " << c.why;

    EXPECT_EQ(x11::displayArgument(":1"), ":1");
    EXPECT_EQ(x11::displayArgument("unix:12.0"), ":12");
    EXPECT_EQ(x11::displayArgument("local"), "");
}

TEST(StateFile, FollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* state;
        const char* home;
        std::string file;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/zelvane/t"},
        {nullptr, "/h", "/h/.local/state/zelvane/t"},
        {"relative", "/h", "/h/.local/state/zelvane/t"},
        {nullptr, nullptr, ""},
    };
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(posix::stateFile("t"), c.file);
    }
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace zelvane
