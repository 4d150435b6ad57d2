#pragma once

#include <string>

namespace zelvane {

// What happened when a window was looked up and brought to the front.
enum class Activation {
    NotFound,        // no top-level window matched the title
    FoundNotFocused, // a window matched, but the input focus did not reach it in time
    Focused,         // a window matched and now has the input focus
};

// Finding another program's top-level window by its title and bringing it to the front.
class WindowActivator {
public:
    WindowActivator() = default;
    virtual ~WindowActivator() = default;
    WindowActivator(const WindowActivator&) = delete;
    WindowActivator& operator=(const WindowActivator&) = delete;

    // Exact title first (ASCII letters without regard to case), else the first, topmost first, whose title
    // begins with `title`; restores it, raises it and gives it the focus, waiting a bounded time for it.
    virtual Activation ActivateWindow(const std::string& title) = 0;
    // True when the input focus lies in a window that `title` names by the same rules (one of this
    // program's own windows never counts): the player may have brought it to the front.
    virtual bool HasFocus(const std::string& title) = 0;
};

} // namespace zelvane
