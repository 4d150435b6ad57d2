#pragma once

#include "platform/WindowActivation.h"

#include <memory>

namespace zelvane {

// The window activation of this build (X11, or a fallback that finds nothing).
std::unique_ptr<WindowActivator> createWindowActivator();

} // namespace zelvane
