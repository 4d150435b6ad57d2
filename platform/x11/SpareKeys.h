#pragma once

#include <X11/Xlib.h>

#include <csignal>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zelvane::x11 {

// The stroke keys (KeyStroke::key) at and above this number stand for characters typed through a lent key
// code, one number for each character of the job; every real key code is below it.
inline constexpr unsigned LentKeyBase = 0x10000;

// Key codes that the layout leaves free (no keysym on any level), lent for one typing job to the
// characters that no key or dead-key pair makes, as xdotool and KeePassXC do: each is mapped to the
// character's keysym while it types, and put back as it was. No key that has a keysym is ever touched,
// so what the player's own keys type never changes. What is lent is written down before it is
// (spareKeysRecord()), so that after the program was killed the next start puts it back
// (giveBackLeftKeys()). While keys are lent, SIGTERM, SIGINT and SIGHUP ask the typing to stop instead
// of ending the program; it ends as it would have once the keys are back.
class SpareKeys final {
public:
    // Reads the core keyboard's map; `used` are the key codes that the typing keyboard's own map gives
    // a keysym (it may differ from the core one).
    SpareKeys(Display* display, const std::vector<unsigned>& used);
    ~SpareKeys();
    SpareKeys(const SpareKeys&) = delete;
    SpareKeys& operator=(const SpareKeys&) = delete;

    // The stroke key that types `ch`; nothing when no key code is free or the character has no keysym.
    std::optional<unsigned> reserve(char32_t ch);
    // The key code a stroke key goes out on.
    KeyCode keycodeOf(unsigned key) const;
    // Whether the key code of `key` is mapped to its character now.
    bool isMapped(unsigned key) const;
    // Maps the key code of `key` to its character; false when the server refused.
    bool lend(unsigned key);
    // Whether any key code is mapped to a character now.
    bool anyLent() const { return !m_lent.empty(); }
    // Puts back every key code lent, forgets the record, and lets a stop signal that came meanwhile end
    // the program as it would have.
    void giveBack();
    // True once a stop signal has come while keys were lent.
    static bool stopAsked();

private:
    bool map(KeyCode keycode, KeySym keysym);
    bool writeRecord() const;
    void catchSignals();
    void releaseSignals();

    Display* m_display;
    std::vector<KeyCode> m_free;                     // the lowest first
    std::vector<KeySym> m_keysyms;                   // of the stroke keys, in order
    std::vector<std::pair<KeyCode, KeySym>> m_lent;  // what each code carries now
    std::set<std::pair<KeyCode, KeySym>> m_recorded; // all it was given in this job
    bool m_catching = false;
    struct sigaction m_previous[3] = {};
};

// The record of lent key codes: $XDG_STATE_HOME/zelvane/spare-keys.
std::string spareKeysRecord();
// At start: puts back what the record says a killed run had lent on the display named by $DISPLAY, where
// it is still mapped as that run left it, and removes the record. Connects only when there is a record.
void giveBackLeftKeys();

} // namespace zelvane::x11
