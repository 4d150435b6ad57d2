#pragma once

#include <X11/Xlib.h>

#include <string>

namespace zelvane::testing {

// Counts every pointer event that reaches the X server from any device, XTest's included: motion and
// buttons as the devices send them, before any window or grab sees them. For a journey that must be
// done without the pointer.
class PointerWatch final {
public:
    // On the X server named `display`; false from watching() when it has no XInput 2.
    explicit PointerWatch(const std::string& display);
    ~PointerWatch();
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    bool watching() const { return m_opcode != 0; }
    // The pointer events since the watch began.
    int events();

private:
    Display* m_display = nullptr;
    int m_opcode = 0;
    int m_events = 0;
};

} // namespace zelvane::testing
