#pragma once

#include "base/Utf8.h"
#include "platform/NamedKeys.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zelvane::testing {

// A keyboard that writes down what it is asked to do as readable events: "down:Shift", "char:a",
// "key:Enter", "place:LeftBracket+shift", "up:Shift". Every character has a key except those in `missing`;
// the window system refuses the characters in `refused` (recorded as "refused:").
class RecordingKeySink final : public KeySink {
public:
    std::vector<std::string> events;
    std::set<char32_t> missing;
    std::set<char32_t> refused;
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
    bool typeCharacter(char32_t ch) override
    {
        const bool sent = !refused.contains(ch);
        events.push_back((!sent ? "refused:" : hasKey(ch) ? "char:" : "nokey:") + utf8(ch));
        return sent;
    }
    bool typeNamed(NamedKey key) override
    {
        events.push_back("key:" + name(key));
        return true;
    }
    bool typePlace(KeyPlace place, bool shift) override
    {
        events.push_back(std::string("place:") +
                         (place == KeyPlace::LeftBracket ? "LeftBracket" : "RightBracket") +
                         (shift ? "+shift" : ""));
        return true;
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

    // The event typeCharacter(ch) records.
    static std::string charEvent(char32_t ch) { return "char:" + utf8(ch); }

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
