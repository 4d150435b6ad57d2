#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace zelvane::testing {

// Whether `window` and all its ancestors are mapped, so that it can be seen.
bool isViewable(Display* display, Window window);
// The state the window manager put `window` in (WM_STATE: NormalState, IconicState...), or -1 for none.
long wmState(Display* display, Window window);
// The windows a player sees as windows, never a window manager's frame: the window manager's clients
// (_NET_CLIENT_LIST, else the windows carrying WM_STATE), or without a window manager the root's children.
// A frame can carry its client's title (mutter 48 draws frames in a client of its own).
std::vector<Window> clientWindows(Display* display);

} // namespace zelvane::testing
