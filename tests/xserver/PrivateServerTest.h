#pragma once

// gtest first: Xlib defines None and Bool as macros, which gtest uses as names.
#include <gtest/gtest.h>

#include "xserver/XvfbServer.h"

#include <memory>
#include <string>

namespace zelvane::testing {

// One private Xvfb (with openbox on it when asked) shared by the tests of a suite.
template <bool WithOpenbox> class PrivateServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startServer(); }
    // For a suite that needs another screen than the default: its own SetUpTestSuite() calls this.
    static void startServer(const std::string& screen = "640x480x24")
    {
        s_server = XvfbServer::start(screen);
        s_openboxFailed = s_server && WithOpenbox && !s_server->startOpenbox();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << XvfbServer::skipReason();
        ASSERT_FALSE(s_openboxFailed) << "openbox did not start on " << s_server->name();
    }

    static XvfbServer& server() { return *s_server; }
    static Display* display() { return s_server->display(); }

    static inline std::unique_ptr<XvfbServer> s_server;
    static inline bool s_openboxFailed = false;
};

} // namespace zelvane::testing
