#pragma once

#include "platform/KeySink.h"
#include "platform/WindowActivation.h"

#include <memory>

namespace zelvane {

// The window activation of this build (X11, or a fallback that finds nothing).
std::unique_ptr<WindowActivator> createWindowActivator();
// The keyboard of this build (XTest on X11, or a fallback that has no keys).
std::unique_ptr<KeySink> createKeySink();

} // namespace zelvane
