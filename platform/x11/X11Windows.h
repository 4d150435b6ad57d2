#pragma once

#include "platform/x11/X11Display.h"

#include <string>
#include <vector>

namespace zelvane::x11 {

// The top-level client windows, topmost first, mapped or not. Call inside an ErrorTrap: windows may
// vanish while they are looked at.
std::vector<Window> topLevelWindows(const Connection& connection);

// The windows just below `window` that have a title, topmost first: a Wine virtual desktop keeps the
// windows of its programs there rather than at the top level.
std::vector<Window> titledChildren(const Connection& connection, Window window);

// The window's title in UTF-8 (_NET_WM_NAME, else WM_NAME); empty when it has none.
std::string windowTitle(const Connection& connection, Window window);

// True when a window manager is running now and announces `hint` in _NET_SUPPORTED.
bool windowManagerSupports(const Connection& connection, const char* hint);

} // namespace zelvane::x11
