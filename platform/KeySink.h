#pragma once

#include "platform/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvane {

// Modifiers that the key syntax can hold down.
enum class Modifier { Shift, Ctrl, Alt };

// Keys that have a name in the key syntax rather than a character (platform/NamedKeys.h names them).
// clang-format off
enum class NamedKey {
    Enter, Tab, Escape, Backspace, Delete, Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
    CapsLock, NumLock, ScrollLock, Break, PrintScreen, Help,
};
// clang-format on

// Keys named by their place on a US keyboard rather than by what they type.
enum class KeyPlace { LeftBracket, RightBracket };

// One key of the current layout, as the keyboard numbers its keys, and the Shift and AltGr its level needs.
struct KeyStroke {
    unsigned key = 0;
    bool shift = false;
    bool altGr = false;
    bool operator==(const KeyStroke&) const = default;
};

// The strokes that make one character or named key, in order: a key of its own, or a dead key and the
// key whose character it changes. The receiver must read them as one, so they are never split.
using KeyUnit = std::vector<KeyStroke>;

// Whether the desktop asks the player before this program may type: not at all, the first time only (it
// remembers the answer), or once in each run of the program.
enum class TypingConsent { NotAsked, AskedOnce, AskedEachRun };

// Why typing stopped before the end: the receiving window lost the focus or was closed, or the player
// held a key down (before the first key, or later) that would have eaten or changed ours.
enum class TypingStop { FocusLost, WindowClosed, KeyHeldBefore, KeyHeld };

// The keyboard that synthesized key events go to. Those that send keys return false when the window
// system refused an event, so the caller can stop typing.
class KeySink {
public:
    KeySink() = default;
    virtual ~KeySink() = default;
    KeySink(const KeySink&) = delete;
    KeySink& operator=(const KeySink&) = delete;

    // Starts a typing job: reads the current keyboard layout afresh. False when there is no keyboard.
    virtual bool beginTyping() = 0;
    // The strokes that type `ch` (a Unicode code point) on the current layout; nothing when none do.
    virtual std::optional<KeyUnit> keysFor(char32_t ch) = 0;
    // The stroke of a named key; nothing when the layout lacks it.
    virtual std::optional<KeyUnit> keysFor(NamedKey key) = 0;
    // The stroke of the key at a US keyboard place, with Shift when `shift`.
    virtual std::optional<KeyUnit> keysFor(KeyPlace place, bool shift) = 0;
    // Presses and releases the strokes in order, each with its Shift/AltGr on top of what is held.
    virtual bool type(const KeyUnit& keys) = 0;
    // Presses or releases a modifier key.
    virtual bool setModifier(Modifier modifier, bool down) = 0;
    // Whether allowTyping() will ask the player now.
    virtual TypingConsent consent() const { return TypingConsent::NotAsked; }
    // Where the desktop decides whether this program may type, asks it, and returns once it has answered;
    // no key goes out before. Ok when typing may go ahead, else why not.
    virtual Result allowTyping() { return Result::success(); }
    // Remembers the window that has the keyboard focus now: the one the keys of this job are meant for.
    virtual void keepFocus() = 0;
    // Before the first key of a job: the units it will type, in order, for a keyboard that paces its keys
    // by what lies ahead.
    virtual void expect(const std::vector<KeyUnit>& units) { (void)units; }
    // True while the window remembered by keepFocus() still has the keyboard focus.
    virtual bool hasFocus() = 0;
    // Why the last key that was refused could not go out.
    virtual TypingStop stopReason() const { return TypingStop::FocusLost; }
    // Ends the job: nothing is left pressed and the layout group is as it was.
    virtual void endTyping() = 0;
};

} // namespace zelvane
