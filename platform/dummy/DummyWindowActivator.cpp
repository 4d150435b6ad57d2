#include "platform/WindowActivatorFactory.h"

namespace zelvane {
namespace {

// Used where the build has no X11: no window is ever found.
class NoWindows final : public WindowActivator {
public:
    Activation ActivateWindow(const std::string&) override { return Activation::NotFound; }
    bool HasFocus(const std::string&) override { return false; }
};

} // namespace

std::unique_ptr<WindowActivator> createWindowActivator()
{
    return std::make_unique<NoWindows>();
}

} // namespace zelvane
