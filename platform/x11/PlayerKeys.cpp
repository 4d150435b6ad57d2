#include "platform/x11/PlayerKeys.h"

#include "platform/x11/Polling.h"

#include <algorithm>
#include <array>

namespace zelvane::x11 {
namespace {

// Short enough that a key let go of costs the report no more than a moment.
constexpr std::chrono::milliseconds PollInterval{2};

bool contains(const std::vector<KeyCode>& keys, KeyCode key)
{
    return std::ranges::find(keys, key) != keys.end();
}

} // namespace

PlayerKeys::PlayerKeys(Display* display) : m_display(display)
{
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return;
    for (int i = 0; i < 8 * map->max_keypermod; ++i)
        if (map->modifiermap[i] != 0)
            m_modifiers.push_back(map->modifiermap[i]);
    XFreeModifiermap(map);
}

std::vector<KeyCode> PlayerKeys::down(const std::vector<KeyCode>& ours) const
{
    std::array<char, 32> bits{};
    XQueryKeymap(m_display, bits.data());
    std::vector<KeyCode> keys;
    for (unsigned code = 8; code < 256; ++code) {
        const auto key = static_cast<KeyCode>(code);
        if ((static_cast<unsigned char>(bits[code / 8]) >> (code % 8) & 1U) != 0 && !contains(ours, key))
            keys.push_back(key);
    }
    return keys;
}

bool PlayerKeys::waitUntilUp(const std::vector<KeyCode>& pressed, const std::vector<KeyCode>& ours,
                             bool anyKey, std::chrono::milliseconds limit) const
{
    const auto inTheWay = [&](KeyCode key) {
        return anyKey || contains(pressed, key) || contains(m_modifiers, key);
    };
    return pollUntil(
        limit, [&] { return std::ranges::none_of(down(ours), inTheWay); }, PollInterval);
}

} // namespace zelvane::x11
