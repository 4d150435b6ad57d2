#pragma once

#include <stdexcept>
#include <string>

namespace zelvane {

// A repeat count inside braces that is not a whole number; its message is shown as it stands.
class KeyConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Types text in the key syntax ("+^%" hold Shift/Ctrl/Alt, "(...)" groups, "{NAME n}", "~" Enter)
// into the window that has the keyboard focus.
class KeyTyper {
public:
    KeyTyper() = default;
    virtual ~KeyTyper() = default;
    KeyTyper(const KeyTyper&) = delete;
    KeyTyper& operator=(const KeyTyper&) = delete;

    // Types `keys`; true when it reached the end, false for empty text or an early stop.
    // Throws KeyConversionError for a repeat count that is not a number.
    virtual bool SendKeys(const std::string& keys, bool wait) = 0;
};

// `text` written in the key syntax so that every character of it is typed as itself.
std::string escapeKeys(const std::string& text);

} // namespace zelvane
