#pragma once

#include "platform/wine/WineReading.h"

#include <X11/Xlib.h>

namespace zelvane::x11 {

// For the program that made `window`, as the X server names its process: the Wine it has loaded.
EventReading readingOfWindow(Display* display, Window window);

} // namespace zelvane::x11
