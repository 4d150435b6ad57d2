#include "platform/portal/KeyRoute.h"

#include <cstdio>
#include <string_view>

namespace zelvane {

KeyRoute chooseKeyRoute(const char* setting, const std::function<bool()>& serverUsesPortal)
{
    const std::string_view value = setting ? setting : "";
    if (value == "xtest")
        return KeyRoute::XTest;
    if (value == "portal")
        return KeyRoute::Portal;
    if (!value.empty() && value != "auto")
        std::fprintf(stderr, "ZELVANE_KEYS=%.*s is none of auto, xtest, portal: taken as auto\n",
                     static_cast<int>(value.size()), value.data());
    return serverUsesPortal() ? KeyRoute::Portal : KeyRoute::XTest;
}

} // namespace zelvane
