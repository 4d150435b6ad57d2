#pragma once

#include "platform/x11/KeyChoice.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvane::x11 {

// The keyboard whose map the key events are read with: XTEST's own device for events sent through XTEST
// (a layout set per device can leave it unlike the core keyboard's); the core keyboard for key codes that
// reach the server another way, such as through the desktop's portal, where the compositor reads them
// with its own layout, which on Xwayland only the core keyboard carries.
enum class KeymapOf { XtestKeyboard, CoreKeyboard };

// The device id of the server's XTEST keyboard; XkbUseCoreKbd where there is none.
unsigned xtestKeyboardId(Display* display);

// The keyboard map that the key events go through, with the layout group in effect, read once per
// typing job.
class XkbKeymap final {
public:
    // Reads the map now; nullopt when the server has no XKB.
    static std::optional<XkbKeymap> read(Display* display, KeymapOf keyboard = KeymapOf::XtestKeyboard);

    // Every level of the current group that Shift and AltGr reach, in keycode order. Levels reached only
    // through Lock, NumLock or other modifiers, and keys only in other groups, do not count.
    std::vector<KeyLevel> levels() const;
    // The key with `keysym` on its unmodified level in the current group.
    std::optional<KeyCode> keycodeFor(KeySym keysym) const;
    // The key with this four-letter XKB name (AD11 and the like).
    std::optional<KeyCode> keycodeNamed(std::string_view name) const;

    // The keys that press Shift, AltGr, Alt and Control, where the map has them.
    std::optional<KeyCode> shiftKey() const { return m_shiftKey; }
    std::optional<KeyCode> level3Key() const { return m_level3Key; }
    std::optional<KeyCode> altKey() const { return m_altKey; }
    std::optional<KeyCode> controlKey() const { return m_controlKey; }
    // The real modifier bits that Shift, Control and Alt set (Alt's bit varies between maps).
    unsigned heldModifierMask() const;

private:
    struct FreeDesc {
        void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, XkbAllComponentsMask, True); }
    };

    XkbKeymap(XkbDescPtr desc, int group);
    void findModifierKeys();
    int groupOf(KeyCode keycode) const;
    std::optional<unsigned> modifiersForLevel(KeyCode keycode, int level) const;
    bool inMainBlock(KeyCode keycode) const;
    std::optional<KeyCode> modifierKey(KeySym keysym) const;
    std::optional<KeyCode> firstKeyTyping(KeySym keysym, bool setsModifier) const;

    std::unique_ptr<XkbDescRec, FreeDesc> m_desc;
    int m_group = 0;
    unsigned m_level3Mask = 0;
    unsigned m_altMask = 0;
    std::optional<KeyCode> m_shiftKey;
    std::optional<KeyCode> m_level3Key;
    std::optional<KeyCode> m_altKey;
    std::optional<KeyCode> m_controlKey;
};

} // namespace zelvane::x11
