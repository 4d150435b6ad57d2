#pragma once

#include "base/Utf8.h"
#include "platform/NamedKeys.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zelvane::testing {

// A keyboard that writes down what it is asked to do as readable events, one per unit of keys: "down:Shift",
// "char:a", "key:Enter", "place:LeftBracket+shift", "dead:^ char:e", "up:Shift". Every character has a key
// of its own except those in `missing` and those `deadKeys` makes with a dead key and another key; the
// window system refuses the characters in `refused` (recorded as "refused:").
class RecordingKeySink final : public KeySink {
public:
    std::vector<std::string> events;
    std::set<char32_t> missing;
    std::map<char32_t, std::pair<char32_t, char32_t>> deadKeys; // character: accent, base
    std::set<char32_t> refused;
    bool keyboardPresent = true;
    int begins = 0;
    int ends = 0;
    // The modifiers still down when the job ended; the keyboard would leave them stuck.
    std::vector<std::string> heldAtEnd;
    // How many events the receiving window keeps the focus for once keepFocus() was called.
    std::size_t focusFor = SIZE_MAX;
    int focusKept = 0;

    // The fake's key numbers: a character's code point, or one of these bases plus an index.
    static constexpr unsigned kDeadBase = 0x200000;
    static constexpr unsigned kNamedBase = 0x400000;
    static constexpr unsigned kPlaceBase = 0x500000;

    bool beginTyping() override
    {
        ++begins;
        return keyboardPresent;
    }
    std::optional<KeyUnit> keysFor(char32_t ch) override
    {
        if (auto dead = deadKeys.find(ch); dead != deadKeys.end())
            return KeyUnit{{kDeadBase + dead->second.first}, {dead->second.second}};
        if (missing.contains(ch))
            return std::nullopt;
        return KeyUnit{{ch}};
    }
    std::optional<KeyUnit> keysFor(NamedKey key) override
    {
        return KeyUnit{{kNamedBase + static_cast<unsigned>(key)}};
    }
    std::optional<KeyUnit> keysFor(KeyPlace place, bool shift) override
    {
        return KeyUnit{{kPlaceBase + static_cast<unsigned>(place), shift}};
    }
    // Typing a character that has no key is a fault of the caller, recorded as "nokey:".
    bool type(const KeyUnit& keys) override
    {
        std::string event;
        bool sent = true;
        for (const KeyStroke& stroke : keys) {
            event += (event.empty() ? "" : " ") + describe(stroke);
            sent = sent && !(stroke.key < kDeadBase && refused.contains(stroke.key));
        }
        events.push_back(sent ? event : "refused:" + utf8(keys.back().key));
        return sent;
    }
    bool setModifier(Modifier modifier, bool down) override
    {
        events.push_back((down ? "down:" : "up:") + name(modifier));
        m_down[static_cast<std::size_t>(modifier)] = down;
        return true;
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

    // The event that typing the character `ch` with a key of its own records.
    static std::string charEvent(char32_t ch) { return "char:" + utf8(ch); }

    std::string describe(const KeyStroke& stroke) const
    {
        if (stroke.key >= kPlaceBase)
            return std::string("place:") + (stroke.key == kPlaceBase ? "LeftBracket" : "RightBracket") +
                   (stroke.shift ? "+shift" : "");
        if (stroke.key >= kNamedBase)
            return "key:" + name(static_cast<NamedKey>(stroke.key - kNamedBase));
        if (stroke.key >= kDeadBase)
            return "dead:" + utf8(stroke.key - kDeadBase);
        return (missing.contains(stroke.key) ? "nokey:" : "char:") + utf8(stroke.key);
    }

    static std::string utf8(char32_t ch)
    {
        std::string out;
        appendUtf8(out, ch);
        return out;
    }

    static std::string name(Modifier modifier)
    {
        constexpr std::array<const char*, 3> names{"Shift", "Ctrl", "Alt"};
        return names[static_cast<std::size_t>(modifier)];
    }

    static std::string name(NamedKey key) { return std::string(namedKeyInfo(key).name); }

private:
    std::array<bool, 3> m_down{};
};

} // namespace zelvane::testing
