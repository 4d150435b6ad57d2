#include "platform/KeyboardFactory.h"

#include "platform/x11/X11KeySink.h"

namespace zelvane {

std::unique_ptr<KeySink> createKeySink()
{
    return std::make_unique<X11KeySink>();
}

} // namespace zelvane
