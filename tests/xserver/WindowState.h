#pragma once

#include <X11/Xlib.h>

namespace zelvane::testing {

// Whether `window` and all its ancestors are mapped, so that it can be seen.
bool isViewable(Display* display, Window window);
// The state the window manager put `window` in (WM_STATE: NormalState, IconicState...), or -1 for none.
long wmState(Display* display, Window window);

} // namespace zelvane::testing
