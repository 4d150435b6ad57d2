#pragma once

#include "platform/Dialogs.h"
#include "platform/KeySink.h"
#include "platform/KeyTyper.h"

#include <string>

namespace zelvane {

// Reads the key syntax and turns it into key events on an abstract keyboard. Characters the layout cannot
// type and unknown key names are reported in a box and skipped; a "{" that is never closed stops typing.
class SendKeysTyper final : public KeyTyper {
public:
    SendKeysTyper(KeySink& keyboard, Dialogs& dialogs);

    // `wait` has no effect: this program handles no messages while it types.
    bool SendKeys(const std::string& keys, bool wait) override;
    std::unique_ptr<TypingJob> prepare(const std::string& keys) override;

private:
    KeySink& m_keyboard;
    Dialogs& m_dialogs;
};

} // namespace zelvane
