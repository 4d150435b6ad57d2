#pragma once

#include "platform/KeySink.h"
#include "platform/x11/KeyChoice.h"
#include "platform/x11/KeyPacer.h"
#include "platform/x11/PlayerKeys.h"
#include "platform/x11/SpareKeys.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XkbKeymap.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zelvane {

// Synthesizes key events with XTEST on the display named by $DISPLAY, choosing keys from the layout
// in effect when a typing job begins, paced by x11::KeyPacer. A character that no key or dead-key pair of
// the layout makes goes out on a key code that the layout leaves free (x11::SpareKeys), except on another
// route, whose keyboard map is not ours to change: there it has no keys. Each batch of key events goes out
// once the player has let go of the keys in its way (x11::PlayerKeys), and, through XTEST, in one step with
// the check that the job's window has the focus (x11::ServerGrab).
class X11KeySink final : public KeySink {
public:
    // Where the key events go instead of XTEST (another route to the same server, whose keys are then
    // chosen from the core keyboard's map): `send` passes one on, `flush` returns once every one passed on
    // has arrived; each says whether all went well.
    struct Events {
        std::function<bool(KeyCode keycode, bool down)> send;
        std::function<bool()> flush;
    };

    explicit X11KeySink(x11::KeyPacing pacing = {}, std::optional<Events> events = std::nullopt);
    ~X11KeySink() override;

    bool beginTyping() override;
    std::optional<KeyUnit> keysFor(char32_t ch) override;
    std::optional<KeyUnit> keysFor(NamedKey key) override;
    std::optional<KeyUnit> keysFor(KeyPlace place, bool shift) override;
    bool type(const KeyUnit& keys) override;
    bool setModifier(Modifier modifier, bool down) override;
    void keepFocus() override;
    void expect(const std::vector<KeyUnit>& units) override;
    bool hasFocus() override;
    TypingStop stopReason() const override { return m_stop; }
    void endTyping() override;

private:
    bool connect();
    void waitForUserModifiers() const;
    Window focus() const;
    bool catchUp(int answers) const;
    bool stillFocused();
    bool catchUpAhead() const;
    bool typeStroke(const KeyStroke& stroke);
    bool lendKey(unsigned key);
    long lastLentUse() const;
    bool setAltGr(bool down);
    void queue(KeyCode keycode, bool down);
    bool flush();
    bool sendQueued(bool checked);
    bool playerLetGo();
    bool passOn();
    void noteFocusLost();
    bool isHeld(KeyCode keycode) const;
    void releaseAll();

    std::optional<x11::Connection> m_connection;
    std::optional<x11::ErrorTrap> m_trap; // from the first key of a job to its end
    std::optional<x11::XkbKeymap> m_keymap;
    std::optional<x11::KeyChoice> m_choice;
    std::optional<x11::PlayerKeys> m_playerKeys;
    std::optional<x11::SpareKeys> m_spare; // on the XTEST route only
    std::map<KeyCode, long> m_lentUse;     // each lent code's last key, as the pacer counts events
    std::vector<KeyCode> m_held;
    std::vector<std::pair<KeyCode, bool>>
        m_queued;            // key events not yet passed on, and whether each is a press
    bool m_firstKeys = true; // until the job's first keys have gone out
    TypingStop m_stop = TypingStop::FocusLost;
    x11::KeyPacing m_pacing; // as given; the receiver's way of reading its events may change it per job
    x11::KeyPacer m_pacer;
    std::optional<Events> m_events;
    Window m_focus = None;
    std::size_t m_unit = 0; // units typed since expect()
    // The units up to and including the last one that makes the receiver catch up.
    std::size_t m_unitsToLastCatchUp = static_cast<std::size_t>(-1);
};

} // namespace zelvane
