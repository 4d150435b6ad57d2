#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace zelvane::x11 {

// The keys the player holds down, as the X server reports its keyboard (every device's keys together),
// less those this program holds itself. A key the player still holds when ours is pressed eats ours: the
// box before a report closes on a key's press, and the report would follow while that key is down. A
// modifier held down changes every key of ours.
class PlayerKeys final {
public:
    // Reads which keys are modifiers now.
    explicit PlayerKeys(Display* display);

    // Waits up to `limit` until the player holds none of `pressed` and no modifier, or, with `anyKey`,
    // no key at all; `ours` are the keys this program holds. False when one is still down.
    bool waitUntilUp(const std::vector<KeyCode>& pressed, const std::vector<KeyCode>& ours, bool anyKey,
                     std::chrono::milliseconds limit) const;

private:
    std::vector<KeyCode> down(const std::vector<KeyCode>& ours) const;

    Display* m_display;
    std::vector<KeyCode> m_modifiers;
};

} // namespace zelvane::x11
