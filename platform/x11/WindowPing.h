#pragma once

#include "platform/x11/X11Display.h"

#include <chrono>

namespace zelvane::x11 {

// True when the window takes part in the window manager's ping (lists _NET_WM_PING in WM_PROTOCOLS).
bool answersPings(const Connection& connection, Window window);

// Pings the window and waits up to `limit` for its answer. The answer says that its program has read
// every event that reached it before the ping; false when none came in time or the window is gone.
bool pingWindow(const Connection& connection, Window window, std::chrono::milliseconds limit);

} // namespace zelvane::x11
