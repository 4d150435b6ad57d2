#pragma once

#include "platform/WindowActivation.h"

namespace zelvane {

// Finds top-level windows by title on the display named by $DISPLAY and gives them the focus, through
// the window manager where one offers _NET_ACTIVE_WINDOW, else by mapping and focusing them directly.
// Windows of this process are never chosen.
class X11WindowActivator final : public WindowActivator {
public:
    Activation ActivateWindow(const std::string& title) override;
    bool HasFocus(const std::string& title) override;
};

} // namespace zelvane
