#pragma once

#include "platform/Dialogs.h"

#include <functional>
#include <string>

namespace zelvane {

// The error box's text for a failure message: a "." is added when the last character sorts after ".".
std::string errorBoxText(const std::string& message);

// Runs one event handler. A failure ends it and is shown in the application's error box, so that nothing
// is thrown into the window system's event loop; true when the handler ran to its end.
bool runHandler(Dialogs& dialogs, const std::function<void()>& handler);

} // namespace zelvane
