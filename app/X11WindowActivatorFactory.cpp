#include "platform/WindowActivatorFactory.h"

#include "platform/x11/X11WindowActivator.h"

namespace zelvane {

std::unique_ptr<WindowActivator> createWindowActivator()
{
    return std::make_unique<X11WindowActivator>();
}

} // namespace zelvane
