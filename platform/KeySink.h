#pragma once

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

// The keyboard that synthesized key events go to. Every call hands its events over at once; those that
// send keys return false when the window system refused an event, so the caller can stop typing.
class KeySink {
public:
    KeySink() = default;
    virtual ~KeySink() = default;
    KeySink(const KeySink&) = delete;
    KeySink& operator=(const KeySink&) = delete;

    // Starts a typing job: reads the current keyboard layout afresh. False when there is no keyboard.
    virtual bool beginTyping() = 0;
    // True when the current layout has a key that types `ch` (a Unicode code point).
    virtual bool hasKey(char32_t ch) = 0;
    // Presses and releases the key for `ch`, with the Shift/AltGr its level needs on top of what is held.
    virtual bool typeCharacter(char32_t ch) = 0;
    // Presses and releases a named key; one the layout lacks is skipped.
    virtual bool typeNamed(NamedKey key) = 0;
    // Presses and releases the key at a US keyboard place, with Shift held around it when `shift`.
    virtual bool typePlace(KeyPlace place, bool shift) = 0;
    // Presses or releases a modifier key.
    virtual bool setModifier(Modifier modifier, bool down) = 0;
    // Remembers the window that has the keyboard focus now: the one the keys of this job are meant for.
    virtual void keepFocus() = 0;
    // True while the window remembered by keepFocus() still has the keyboard focus.
    virtual bool hasFocus() = 0;
    // Ends the job: nothing is left pressed and the layout group is as it was.
    virtual void endTyping() = 0;
};

} // namespace zelvane
