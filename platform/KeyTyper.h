#pragma once

#include "platform/KeySink.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace zelvane {

// A repeat count inside braces that is not a whole number; its message is shown as it stands.
class KeyConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key text read whole, its boxes shown: what is left to do once the receiving window has the focus.
// Destroying it ends the job, with nothing left pressed.
class TypingJob {
public:
    TypingJob() = default;
    virtual ~TypingJob() = default;
    TypingJob(const TypingJob&) = delete;
    TypingJob& operator=(const TypingJob&) = delete;

    // Whether allow() will have the desktop ask the player.
    virtual TypingConsent consent() const { return TypingConsent::NotAsked; }
    // Lets the desktop decide whether the keys may go out, where it does; ok when they may, else why not.
    // Returns once it has answered, with nothing sent before.
    virtual Result allow() { return Result::success(); }
    // Types the keys into the window that has the focus now, each only while that window keeps it: once
    // it loses it, typing stops. True when it reached the end; a job types once. Throws
    // KeyConversionError for a repeat count that is not a number, after typing what came before it.
    virtual bool type() = 0;
    // After type() stopped early: why.
    virtual TypingStop stopReason() const { return TypingStop::FocusLost; }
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
    // Reads all of `keys` and shows every box, and sends nothing yet: a box takes the focus from the
    // receiving window, which is brought to the front after it. Nothing for empty text or when there is
    // no keyboard.
    virtual std::unique_ptr<TypingJob> prepare(const std::string& keys) = 0;
};

} // namespace zelvane
