#pragma once

#include <functional>
#include <string>

namespace zelvane {

// The way the report's keys go: XTEST, or the desktop's remote-control portal.
enum class KeyRoute { XTest, Portal };

// The route that ZELVANE_KEYS asks for ("xtest", "portal", or "auto", the default, for the one the X
// server takes: the portal where it hands XTEST's events to the portal anyway). `serverUsesPortal` is
// asked only for "auto". Another value is taken as "auto", and said on standard error.
KeyRoute chooseKeyRoute(const char* setting, const std::function<bool()>& serverUsesPortal);

} // namespace zelvane
