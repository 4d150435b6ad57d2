#include "platform/portal/KeyRoute.h"
#include "platform/portal/StateFile.h"
#include "platform/x11/ServerRoute.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        EXPECT_EQ(portal::stateFile("t"), c.file);
    }
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace zelvane
