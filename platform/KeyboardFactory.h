#pragma once

#include "platform/KeySink.h"

#include <memory>

namespace zelvane {

// The keyboard of this build (XTest on X11, or a fallback that has no keys).
std::unique_ptr<KeySink> createKeySink();

} // namespace zelvane
