#pragma once

#include "platform/KeySink.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zelvane {

// What a named key is called in each place that deals with it: the key syntax, readable event logs and
// the X keysym list. Every such place reads this one table, so a key is added or renamed here alone.
struct NamedKeyInfo {
    NamedKey key;
    std::string_view name;                     // its NamedKey enumerator, for logs and tests
    std::array<std::string_view, 3> spellings; // how the key syntax writes it between braces, in upper case
    std::string_view keysym;                   // the X keysym it sends
};

// clang-format off
inline constexpr std::array<NamedKeyInfo, 36> kNamedKeys = {{
    {NamedKey::Enter, "Enter", {"ENTER"}, "Return"},
    {NamedKey::Tab, "Tab", {"TAB"}, "Tab"},
    {NamedKey::Escape, "Escape", {"ESC", "ESCAPE"}, "Escape"},
    {NamedKey::Backspace, "Backspace", {"BACKSPACE", "BS", "BKSP"}, "BackSpace"},
    {NamedKey::Delete, "Delete", {"DELETE", "DEL"}, "Delete"},
    {NamedKey::Insert, "Insert", {"INSERT", "INS"}, "Insert"},
    {NamedKey::Home, "Home", {"HOME"}, "Home"},
    {NamedKey::End, "End", {"END"}, "End"},
    {NamedKey::PageUp, "PageUp", {"PGUP"}, "Prior"},
    {NamedKey::PageDown, "PageDown", {"PGDN"}, "Next"},
    {NamedKey::Up, "Up", {"UP"}, "Up"},
    {NamedKey::Down, "Down", {"DOWN"}, "Down"},
    {NamedKey::Left, "Left", {"LEFT"}, "Left"},
    {NamedKey::Right, "Right", {"RIGHT"}, "Right"},
    {NamedKey::F1, "F1", {"F1"}, "F1"},
    {NamedKey::F2, "F2", {"F2"}, "F2"},
    {NamedKey::F3, "F3", {"F3"}, "F3"},
    {NamedKey::F4, "F4", {"F4"}, "F4"},
    {NamedKey::F5, "F5", {"F5"}, "F5"},
    {NamedKey::F6, "F6", {"F6"}, "F6"},
    {NamedKey::F7, "F7", {"F7"}, "F7"},
    {NamedKey::F8, "F8", {"F8"}, "F8"},
    {NamedKey::F9, "F9", {"F9"}, "F9"},
    {NamedKey::F10, "F10", {"F10"}, "F10"},
    {NamedKey::F11, "F11", {"F11"}, "F11"},
    {NamedKey::F12, "F12", {"F12"}, "F12"},
    {NamedKey::F13, "F13", {"F13"}, "F13"},
    {NamedKey::F14, "F14", {"F14"}, "F14"},
    {NamedKey::F15, "F15", {"F15"}, "F15"},
    {NamedKey::F16, "F16", {"F16"}, "F16"},
    {NamedKey::CapsLock, "CapsLock", {"CAPSLOCK"}, "Caps_Lock"},
    {NamedKey::NumLock, "NumLock", {"NUMLOCK"}, "Num_Lock"},
    {NamedKey::ScrollLock, "ScrollLock", {"SCROLLLOCK"}, "Scroll_Lock"},
    {NamedKey::Break, "Break", {"BREAK"}, "Break"},
    {NamedKey::PrintScreen, "PrintScreen", {"PRTSC"}, "Print"},
    {NamedKey::Help, "Help", {"HELP"}, "Help"},
}};
// clang-format on

// The table's entry for `key`.
constexpr const NamedKeyInfo& namedKeyInfo(NamedKey key)
{
    return kNamedKeys[static_cast<std::size_t>(key)];
}

// Every key has its entry, in the order of NamedKey, so namedKeyInfo() can index the table.
static_assert(
    [] {
        for (std::size_t i = 0; i < kNamedKeys.size(); ++i)
            if (static_cast<std::size_t>(kNamedKeys[i].key) != i)
                return false;
        return kNamedKeys.back().key == NamedKey::Help;
    }(),
    "kNamedKeys follows the order of NamedKey");

} // namespace zelvane
