#include "platform/KeyboardFactory.h"

#include "platform/x11/X11KeySink.h"
#include "platform/x11/X11WindowActivator.h"

namespace zelvane {

std::unique_ptr<WindowActivator> createWindowActivator()
{
    return std::make_unique<X11WindowActivator>();
}

std::unique_ptr<KeySink> createKeySink()
{
    return std::make_unique<X11KeySink>();
}

} // namespace zelvane
