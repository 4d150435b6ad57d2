#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>

#include <string>

namespace zelvane::testing {

// The X server's own keyboard (Xvfb's, not XTEST's), its keys pressed through XTEST as a person presses
// them. A program that types shares XTEST's device with every other XTEST client, so a key held there is
// not held the way a person holds one: a key held here is, and a press of it from XTEST's device is lost
// while it is down, as with a real keyboard.
class PlayerKeyboard final {
public:
    // On the X server named `display`; false from ready() when it has no such keyboard.
    explicit PlayerKeyboard(const std::string& display);
    ~PlayerKeyboard();
    PlayerKeyboard(const PlayerKeyboard&) = delete;
    PlayerKeyboard& operator=(const PlayerKeyboard&) = delete;

    bool ready() const { return m_device != nullptr; }
    // Presses or lets go of the key with this keysym; returns once the server has it.
    void set(KeySym keysym, bool down);

private:
    Display* m_display = nullptr;
    XDevice* m_device = nullptr;
};

} // namespace zelvane::testing
