#pragma once

#include "platform/KeySink.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XkbKeymap.h"

#include <chrono>
#include <optional>
#include <vector>

namespace zelvane {

// How long the receiver is given after each key event, and after it has answered the pings that come
// before each press or release of AltGr (X11KeySink::settle says why); a window that does not answer
// pings is given a longer pause there instead. The README gives the measurements behind the values.
struct KeyPacing {
    std::chrono::microseconds pause{500};
    std::chrono::microseconds altGrPause{2000};
    std::chrono::microseconds unansweredPause{20000};
};

// Synthesizes key events with XTEST on the display named by $DISPLAY, choosing keys from the layout
// in effect when a typing job begins. Keys are never remapped: a character the layout cannot type is
// reported by hasKey() and skipped by typeCharacter().
class X11KeySink final : public KeySink {
public:
    explicit X11KeySink(KeyPacing pacing = {});
    ~X11KeySink() override;

    bool beginTyping() override;
    bool hasKey(char32_t ch) override;
    bool typeCharacter(char32_t ch) override;
    bool typeNamed(NamedKey key) override;
    bool typePlace(KeyPlace place, bool shift) override;
    bool setModifier(Modifier modifier, bool down) override;
    void keepFocus() override;
    bool hasFocus() override;
    void endTyping() override;

private:
    bool connect();
    void waitForUserModifiers() const;
    Window focus() const;
    bool settle();
    bool send(KeyCode keycode, bool down);
    bool press(KeyCode keycode);
    bool release(KeyCode keycode);
    bool tap(KeyCode keycode);
    bool isHeld(KeyCode keycode) const;
    bool tapWith(KeyCode keycode, std::optional<KeyCode> shift, std::optional<KeyCode> level3);
    void releaseAll();

    std::optional<x11::Connection> m_connection;
    std::optional<x11::XkbKeymap> m_keymap;
    std::vector<KeyCode> m_held;
    KeyPacing m_pacing;
    Window m_focus = None;
    bool m_answersPing = false;
    int m_sinceSettle = 0;
};

} // namespace zelvane
