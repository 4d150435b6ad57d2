#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace zelvane::testing {

// The whole core keyboard map as XGetKeyboardMapping gives it, its width last: two are equal when the
// server would answer every client's question about the map alike.
inline std::vector<KeySym> keyboardMapping(Display* display)
{
    int min = 0;
    int max = 0;
    int width = 0;
    XDisplayKeycodes(display, &min, &max);
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &width);
    std::vector<KeySym> all(syms, syms + (max - min + 1) * width);
    XFree(syms);
    all.push_back(static_cast<KeySym>(width));
    return all;
}

} // namespace zelvane::testing
