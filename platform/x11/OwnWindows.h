#pragma once

#include "platform/x11/X11Display.h"

namespace zelvane::x11 {

// True when `window` belongs to this very process: its _NET_WM_PID is ours and its WM_CLIENT_MACHINE, when
// it names one, is this host. Call inside an ErrorTrap.
bool isOwnWindow(const Connection& connection, Window window);

} // namespace zelvane::x11
