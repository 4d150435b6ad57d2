#pragma once

#include "platform/KeySink.h"
#include "platform/portal/PortalSession.h"
#include "platform/x11/X11KeySink.h"

#include <string>

namespace zelvane {

// The keyboard where the X server hands XTEST's events to the desktop's remote-control portal, which
// would hold them until the player has answered its dialog and then deliver them wherever the focus is:
// the same keys, chosen from the X server's layout and paced as for XTEST, sent to the portal itself
// once its session has started. The session lasts as long as the program; its restore token is kept in
// the program's state folder, so that a desktop that can remember the answer asks once.
class PortalKeySink final : public KeySink {
public:
    // `tokenFile` holds the restore token between runs.
    explicit PortalKeySink(std::string tokenFile);

    bool beginTyping() override { return m_keys.beginTyping(); }
    std::optional<KeyUnit> keysFor(char32_t ch) override { return m_keys.keysFor(ch); }
    std::optional<KeyUnit> keysFor(NamedKey key) override { return m_keys.keysFor(key); }
    std::optional<KeyUnit> keysFor(KeyPlace place, bool shift) override
    {
        return m_keys.keysFor(place, shift);
    }
    bool type(const KeyUnit& keys) override { return m_keys.type(keys); }
    bool setModifier(Modifier modifier, bool down) override { return m_keys.setModifier(modifier, down); }
    void keepFocus() override { m_keys.keepFocus(); }
    void expect(const std::vector<KeyUnit>& units) override { m_keys.expect(units); }
    bool hasFocus() override { return m_keys.hasFocus(); }
    TypingStop stopReason() const override { return m_keys.stopReason(); }
    void endTyping() override { m_keys.endTyping(); }

    TypingConsent consent() const override;
    Result allowTyping() override;

private:
    std::string m_tokenFile;
    portal::PortalSession m_session;
    X11KeySink m_keys;
};

} // namespace zelvane
