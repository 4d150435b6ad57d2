#pragma once

#include "platform/KeySink.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zelvane::testing {

// A keyboard that writes down what it is asked to do as readable events: "down:Shift", "char:a",
// "key:Enter", "place:LeftBracket+shift", "up:Shift". Every character has a key except those in `missing`.
class RecordingKeySink final : public KeySink {
public:
    std::vector<std::string> events;
    std::set<char32_t> missing;
    bool keyboardPresent = true;
    int begins = 0;
    int ends = 0;
    // The modifiers still down when the job ended; the keyboard would leave them stuck.
    std::vector<std::string> heldAtEnd;
    // How many events the receiving window keeps the focus for once keepFocus() was called.
    std::size_t focusFor = SIZE_MAX;
    int focusKept = 0;

    bool beginTyping() override
    {
        ++begins;
        return keyboardPresent;
    }
    bool hasKey(char32_t ch) override { return !missing.contains(ch); }
    // Asking for a character that has no key is a fault of the caller, recorded as "nokey:".
    void typeCharacter(char32_t ch) override
    {
        events.push_back((hasKey(ch) ? "char:" : "nokey:") + utf8(ch));
    }
    void typeNamed(NamedKey key) override { events.push_back("key:" + name(key)); }
    void typePlace(KeyPlace place, bool shift) override
    {
        events.push_back(std::string("place:") +
                         (place == KeyPlace::LeftBracket ? "LeftBracket" : "RightBracket") +
                         (shift ? "+shift" : ""));
    }
    void setModifier(Modifier modifier, bool down) override
    {
        events.push_back((down ? "down:" : "up:") + name(modifier));
        m_down[static_cast<std::size_t>(modifier)] = down;
    }
    void keepFocus() override { ++focusKept; }
    bool hasFocus() override { return events.size() < focusFor; }
    void endTyping() override
    {
        ++ends;
        for (Modifier m : {Modifier::Shift, Modifier::Ctrl, Modifier::Alt})
            if (m_down[static_cast<std::size_t>(m)])
                heldAtEnd.push_back(name(m));
    }

    // The event typeCharacter(ch) records.
    static std::string charEvent(char32_t ch) { return "char:" + utf8(ch); }

    static std::string utf8(char32_t ch)
    {
        if (ch < 0x80)
            return std::string(1, static_cast<char>(ch));
        int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
        constexpr std::array<unsigned, 4> leads{0, 0xC0, 0xE0, 0xF0};
        std::string out(1, static_cast<char>(leads[static_cast<std::size_t>(extra)] | (ch >> (6 * extra))));
        for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6)
            out += static_cast<char>(0x80 | ((ch >> shift) & 0x3F));
        return out;
    }

    static std::string name(Modifier modifier)
    {
        constexpr std::array<const char*, 3> names{"Shift", "Ctrl", "Alt"};
        return names[static_cast<std::size_t>(modifier)];
    }

    static std::string name(NamedKey key)
    {
        constexpr std::array<const char*, 36> names{
            "Enter",      "Tab",      "Escape",      "Backspace", "Delete", "Insert", "Home",     "End",
            "PageUp",     "PageDown", "Up",          "Down",      "Left",   "Right",  "F1",       "F2",
            "F3",         "F4",       "F5",          "F6",        "F7",     "F8",     "F9",       "F10",
            "F11",        "F12",      "F13",         "F14",       "F15",    "F16",    "CapsLock", "NumLock",
            "ScrollLock", "Break",    "PrintScreen", "Help"};
        return names[static_cast<std::size_t>(key)];
    }

private:
    std::array<bool, 3> m_down{};
};

} // namespace zelvane::testing
