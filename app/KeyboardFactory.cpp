#include "platform/KeyboardFactory.h"

#include "platform/portal/KeyRoute.h"
#include "platform/portal/PortalKeySink.h"
#include "platform/posix/StateFolder.h"
#include "platform/x11/ServerRoute.h"
#include "platform/x11/SpareKeys.h"
#include "platform/x11/X11KeySink.h"

#include <cstdlib>

namespace zelvane {

std::unique_ptr<KeySink> createKeySink()
{
    // A run that was killed while it had key codes lent leaves them to this one.
    x11::giveBackLeftKeys();
    const KeyRoute route = chooseKeyRoute(
        std::getenv("ZELVANE_KEYS"), [] { return x11::xtestGoesThroughPortal(x11::serverCommandLine()); });
    if (route == KeyRoute::Portal)
        return std::make_unique<PortalKeySink>(posix::stateFile("portal-restore-token"));
    return std::make_unique<X11KeySink>();
}

} // namespace zelvane
