#include "platform/x11/KeyChoice.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace zelvane::x11 {
namespace {

// A key outside the main block costs more than any number of modifiers on one inside it.
constexpr int OutsideMainBlock = 16;

int cost(const KeyLevel& level)
{
    return int{level.shift} + int{level.altGr} + (level.mainBlock ? 0 : OutsideMainBlock);
}

KeyStroke strokeOf(const KeyLevel& level)
{
    return {level.keycode, level.shift, level.altGr};
}

} // namespace

bool isMainBlockKey(std::string_view name)
{
    constexpr std::string_view rows[] = {"AE", "AD", "AC", "AB"};
    constexpr std::string_view others[] = {"TLDE", "BKSL", "LSGT", "SPCE"};
    return std::ranges::any_of(rows, [&](std::string_view row) { return name.starts_with(row); }) ||
           std::ranges::find(others, name) != std::end(others);
}

KeyChoice::KeyChoice(std::vector<KeyLevel> levels, std::string locale)
    : m_levels(std::move(levels)), m_locale(std::move(locale))
{
}

std::optional<KeyUnit> KeyChoice::keysFor(char32_t ch)
{
    if (auto known = m_chosen.find(ch); known != m_chosen.end())
        return known->second;
    std::optional<KeyUnit> keys = ch == 0 ? std::nullopt : ownKey(ch);
    if (!keys && ch != 0)
        keys = deadKeySequence(ch);
    m_chosen.emplace(ch, keys);
    return keys;
}

// The levels come in keycode order, so of keys that cost the same the lowest keycode wins.
std::optional<KeyUnit> KeyChoice::ownKey(char32_t ch) const
{
    const KeyLevel* best = nullptr;
    for (const KeyLevel& level : m_levels) {
        if (xkb_keysym_to_utf32(level.keysym) == ch && (!best || cost(level) < cost(*best)))
            best = &level;
    }
    return best ? std::optional<KeyUnit>(KeyUnit{strokeOf(*best)}) : std::nullopt;
}

// The dead key twice makes some accents (´ is dead_acute, dead_acute where dead_acute, space makes an
// apostrophe), but where a key that types a character does as well, that one is taken.
std::optional<KeyUnit> KeyChoice::deadKeySequence(char32_t ch)
{
    const DeadKeys* dead = deadKeys();
    if (!dead)
        return std::nullopt;
    auto pairCost = [](const KeyLevel& first, const KeyLevel& second) {
        return cost(first) + cost(second) + (DeadKeys::isDead(second.keysym) ? 1 : 0);
    };
    std::optional<std::pair<const KeyLevel*, const KeyLevel*>> best;
    for (const KeyLevel& first : m_levels) {
        if (!DeadKeys::isDead(first.keysym))
            continue;
        for (const KeyLevel& second : m_levels) {
            if (dead->compose(first.keysym, second.keysym) != ch)
                continue;
            if (!best || pairCost(first, second) < pairCost(*best->first, *best->second))
                best.emplace(&first, &second);
        }
    }
    if (!best)
        return std::nullopt;
    return KeyUnit{strokeOf(*best->first), strokeOf(*best->second)};
}

const DeadKeys* KeyChoice::deadKeys()
{
    if (!m_deadKeys)
        m_deadKeys.emplace(DeadKeys::forLocale(m_locale));
    return *m_deadKeys ? &**m_deadKeys : nullptr;
}

} // namespace zelvane::x11
