#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace zelvane {

// A repeat count inside braces that is not a whole number; its message is shown as it stands.
class KeyConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Types text in the key syntax ("+^%" hold Shift/Ctrl/Alt, "(...)" groups, "{NAME n}", "~" Enter)
// into the window that has the keyboard focus. The program itself only ever hands it escapeKeys() text
// followed by one "~".
class KeyTyper {
public:
    KeyTyper() = default;
    virtual ~KeyTyper() = default;
    KeyTyper(const KeyTyper&) = delete;
    KeyTyper& operator=(const KeyTyper&) = delete;

    // Types `keys`; true when it reached the end, false for empty text or an early stop.
    // Throws KeyConversionError for a repeat count that is not a number.
    virtual bool SendKeys(const std::string& keys, bool wait) = 0;
    // As SendKeys, but reads all of `keys` and shows every box first, then asks `ready` (which brings the
    // receiving window to the front) and types only when it says yes. Each key goes out only while the
    // window that had the focus when typing began keeps it: once it loses it, typing stops.
    virtual bool SendKeysWhenReady(const std::string& keys, bool wait,
                                   const std::function<bool()>& ready) = 0;
};

// `text` written in the key syntax so that every character of it is typed as itself.
std::string escapeKeys(const std::string& text);

} // namespace zelvane
