#pragma once

// A private X server with openbox and Wine on it, for the benchmarks that type into a Wine window.
#include "wine/WineSession.h"

#include <cstdio>
#include <memory>

namespace zelvane::testing {

struct WineDesktop {
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<WineSession> wine;

    // Both started, or nothing, with the reason already on standard error.
    static std::unique_ptr<WineDesktop> start()
    {
        auto desktop = std::make_unique<WineDesktop>();
        desktop->server = XvfbServer::start();
        if (!desktop->server || !desktop->server->startOpenbox()) {
            std::fprintf(stderr, "no Xvfb with openbox: %s\n", XvfbServer::skipReason().c_str());
            return nullptr;
        }
        desktop->wine = WineSession::start(*desktop->server);
        if (!desktop->wine) {
            std::fprintf(stderr, "no Wine: %s\n", WineSession::why().message.c_str());
            return nullptr;
        }
        return desktop;
    }
};

} // namespace zelvane::testing
