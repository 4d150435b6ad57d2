#pragma once

#include "platform/KeySink.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XkbKeymap.h"

#include <chrono>
#include <optional>
#include <vector>

namespace zelvane {

// Synthesizes key events with XTEST on the display named by $DISPLAY, choosing keys from the layout
// in effect when a typing job begins. Keys are never remapped: a character the layout cannot type is
// reported by hasKey() and skipped by typeCharacter().
class X11KeySink final : public KeySink {
public:
    // What Wine's windows need between two key events (see the README): they read the modifiers of a
    // key from the last event Wine has taken in, not from the key's own event.
    static constexpr std::chrono::microseconds DefaultPause{3000};

    // `pause`: how long each key event is given to arrive before the next one is sent.
    explicit X11KeySink(std::chrono::microseconds pause = DefaultPause);
    ~X11KeySink() override;

    bool beginTyping() override;
    bool hasKey(char32_t ch) override;
    void typeCharacter(char32_t ch) override;
    void typeNamed(NamedKey key) override;
    void typePlace(KeyPlace place, bool shift) override;
    void setModifier(Modifier modifier, bool down) override;
    void keepFocus() override;
    bool hasFocus() override;
    void endTyping() override;

private:
    bool connect();
    void waitForUserModifiers() const;
    Window focus() const;
    void send(KeyCode keycode, bool down);
    void press(KeyCode keycode);
    void release(KeyCode keycode);
    void tap(KeyCode keycode);
    bool isHeld(KeyCode keycode) const;
    void tapWith(KeyCode keycode, std::optional<KeyCode> shift, std::optional<KeyCode> level3);
    void releaseAll();

    std::optional<x11::Connection> m_connection;
    std::optional<x11::XkbKeymap> m_keymap;
    std::vector<KeyCode> m_held;
    std::chrono::microseconds m_pause;
    Window m_focus = None;
};

} // namespace zelvane
