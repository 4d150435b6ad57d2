#pragma once

#include "platform/KeySink.h"
#include "platform/x11/DeadKeys.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::x11 {

// Whether the key with this XKB name is in the alphanumeric block: rows E to B (AE01, AD11, ...), the key
// left of 1, the backslash key, the extra key beside left Shift, and the space bar.
bool isMainBlockKey(std::string_view name);

// A level of a key in the current layout group: the keysym it types and what reaches it.
struct KeyLevel {
    unsigned keycode = 0;
    std::uint32_t keysym = 0;
    bool shift = false;
    bool altGr = false;
    bool mainBlock = true; // in the alphanumeric block: a key a person would press
};

// Chooses the keys that type a character, as a person would on this layout: its own key with the fewest
// modifiers (Wine gives keys outside the main block, such as the parenleft key, no character); else a
// dead key and the key it changes (e = dead_circumflex, e; the spacing accent ^ = dead_circumflex,
// space), as the compose tables of `locale` pair them. Those tables are read only when a character
// needs them.
class KeyChoice final {
public:
    KeyChoice(std::vector<KeyLevel> levels, std::string locale);

    std::optional<KeyUnit> keysFor(char32_t ch);

private:
    std::optional<KeyUnit> ownKey(char32_t ch) const;
    std::optional<KeyUnit> deadKeySequence(char32_t ch);
    const DeadKeys* deadKeys();

    std::vector<KeyLevel> m_levels;
    std::string m_locale;
    std::optional<std::optional<DeadKeys>> m_deadKeys;
    std::map<char32_t, std::optional<KeyUnit>> m_chosen;
};

} // namespace zelvane::x11
