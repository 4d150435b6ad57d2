#pragma once

#include "platform/Result.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <string>

namespace zelvane::portal {

// A keyboard-only session of the desktop's remote-control portal (org.freedesktop.portal.RemoteDesktop)
// on the session bus. Where the portal can remember the player's answer (version 2 on), it is asked to,
// and the token it hands back is offered the next time: the player is asked once.
class PortalSession final {
public:
    // `restoreToken` is the token of the last session, or empty.
    explicit PortalSession(std::string restoreToken);
    ~PortalSession();
    PortalSession(const PortalSession&) = delete;
    PortalSession& operator=(const PortalSession&) = delete;

    // The portal's version, 0 when there is none on the bus.
    unsigned version() const;
    bool remembers() const { return version() >= 2; }
    const std::string& restoreToken() const { return m_restoreToken; }
    // Started, with the keyboard allowed, and not ended since.
    bool started() const { return m_started; }

    // Creates and starts the session; returns once the portal (its dialog, the player) has answered.
    // Ok when it started with a keyboard, else why not.
    Result start(std::chrono::milliseconds answerLimit);
    // Presses or releases the key with this evdev code; returns once the portal has taken it, false when
    // it refused it (the session has ended then).
    bool key(int evdevCode, bool down);
    // Whether the session still stands.
    bool flush();
    void close();

private:
    QString requestPath(const QString& token) const;
    QString nextToken();

    QDBusConnection m_bus;
    std::string m_restoreToken;
    QString m_session; // from its creation until it is closed
    bool m_started = false;
    mutable unsigned m_version = 0;
    mutable bool m_versionRead = false;
    int m_tokens = 0;
};

} // namespace zelvane::portal
