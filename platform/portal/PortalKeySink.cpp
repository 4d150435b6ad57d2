#include "platform/portal/PortalKeySink.h"

#include "platform/portal/StateFile.h"

#include <cstdio>
#include <thread>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

// The player may take a while over the desktop's dialog; past this, nothing is typed.
constexpr auto AnswerLimit = 120s;
// The desktop drops the first key events of a new session (about 40 ms of them with mutter 43): a key
// that types nothing goes first, and the real keys after this.
constexpr auto NewSessionWait = 150ms;
constexpr int EvdevLeftShift = 42;
// X numbers the keys of an evdev keyboard from 8 up.
constexpr unsigned EvdevOffset = 8;

} // namespace

PortalKeySink::PortalKeySink(std::string tokenFile)
    : m_tokenFile(std::move(tokenFile)), m_session(portal::readSecret(m_tokenFile)),
      m_keys({}, X11KeySink::Events{[this](KeyCode keycode, bool down) {
                                        return keycode >= EvdevOffset &&
                                               m_session.key(static_cast<int>(keycode - EvdevOffset), down);
                                    },
                                    [this] { return m_session.flush(); }})
{
}

TypingConsent PortalKeySink::consent() const
{
    if (m_session.started())
        return TypingConsent::NotAsked;
    // A remembered answer asks nobody (until the desktop has forgotten it).
    if (!m_session.remembers())
        return TypingConsent::AskedEachRun;
    return m_session.restoreToken().empty() ? TypingConsent::AskedOnce : TypingConsent::NotAsked;
}

Result PortalKeySink::allowTyping()
{
    if (m_session.started())
        return Result::success();
    const std::string offered = m_session.restoreToken();
    if (Result started = m_session.start(AnswerLimit); !started.ok)
        return started;
    if (m_session.restoreToken() != offered && !portal::writeSecret(m_tokenFile, m_session.restoreToken()))
        std::fprintf(stderr, "The desktop's permission could not be kept in %s: it will ask again\n",
                     m_tokenFile.c_str());
    m_session.key(EvdevLeftShift, true);
    m_session.key(EvdevLeftShift, false);
    m_session.flush();
    std::this_thread::sleep_for(NewSessionWait);
    return Result::success();
}

} // namespace zelvane
