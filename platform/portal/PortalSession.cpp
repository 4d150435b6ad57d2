#include "platform/portal/PortalSession.h"

#include "platform/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace zelvane::portal {
namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// The device types and the persistence the portal knows (its interface description).
constexpr uint kKeyboard = 1;
constexpr uint kPersistUntilRevoked = 2;
// How long the portal may take over a request that asks nobody.
constexpr auto kQuickAnswer = 5s;

QDBusMessage portalCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kObject, kRemoteDesktop, method);
}

} // namespace

PortalSession::PortalSession(std::string restoreToken)
    : m_bus(QDBusConnection::sessionBus()), m_restoreToken(std::move(restoreToken))
{
}

PortalSession::~PortalSession()
{
    close();
}

unsigned PortalSession::version() const
{
    if (m_versionRead)
        return m_version;
    m_versionRead = true;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kObject, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kRemoteDesktop << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_version = qvariant_cast<QDBusVariant>(reply.arguments().front()).variant().toUInt();
    return m_version;
}

// The portal names a request's object after the caller's unique bus name and the token it was given.
QString PortalSession::requestPath(const QString& token) const
{
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString PortalSession::nextToken()
{
    return QStringLiteral("zelvane%1").arg(++m_tokens);
}

Result PortalSession::start(std::chrono::milliseconds answerLimit)
{
    if (started())
        return Result::success();
    if (!m_bus.isConnected() || version() == 0)
        return Result::failure("the desktop's remote-control portal is not there");
    // Each step is a request whose answer comes as a signal: listened for before the call is made.
    auto request = [&](const QString& method, QList<QVariant> arguments, QVariantMap options,
                       std::chrono::milliseconds limit) -> std::optional<Response> {
        const QString token = nextToken();
        options.insert(QStringLiteral("handle_token"), token);
        PortalRequest answer(m_bus, requestPath(token));
        QDBusMessage call = portalCall(method);
        arguments.append(options);
        call.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
        if (!answer.listening() || reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return answer.wait(limit);
    };
    const std::optional<Response> created =
        request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), nextToken()}},
                kQuickAnswer);
    if (!created || created->code != 0)
        return Result::failure("the desktop's remote-control portal made no session");
    // Described as an object path; portals of version 1 hand it out as a string.
    const QVariant handleValue = created->results.value(QStringLiteral("session_handle"));
    const QString session = handleValue.metaType() == QMetaType::fromType<QDBusObjectPath>()
                                ? qvariant_cast<QDBusObjectPath>(handleValue).path()
                                : handleValue.toString();
    if (session.isEmpty())
        return Result::failure("the desktop's remote-control portal made no session");
    const QDBusObjectPath handle(session);
    QVariantMap devices{{QStringLiteral("types"), kKeyboard}};
    if (remembers()) {
        devices.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (!m_restoreToken.empty())
            devices.insert(QStringLiteral("restore_token"), QString::fromStdString(m_restoreToken));
    }
    m_session = session; // from here on, close() ends it
    const std::optional<Response> selected =
        request(QStringLiteral("SelectDevices"), {QVariant::fromValue(handle)}, devices, kQuickAnswer);
    if (!selected || selected->code != 0) {
        close();
        return Result::failure("the desktop's remote-control portal offered no keyboard");
    }
    const std::optional<Response> startedAnswer =
        request(QStringLiteral("Start"), {QVariant::fromValue(handle), QString()}, {}, answerLimit);
    if (!startedAnswer || startedAnswer->code != 0) {
        close();
        if (!startedAnswer)
            return Result::failure("the desktop did not answer whether Zelvane may type into the game");
        return Result::failure("the desktop did not allow Zelvane to type into the game");
    }
    if ((startedAnswer->results.value(QStringLiteral("devices")).toUInt() & kKeyboard) == 0) {
        close();
        return Result::failure("the desktop allowed no keyboard");
    }
    // A token is good for one session: the next one takes the token this one handed back.
    const QString token = startedAnswer->results.value(QStringLiteral("restore_token")).toString();
    if (!token.isEmpty())
        m_restoreToken = token.toStdString();
    m_started = true;
    return Result::success();
}

bool PortalSession::key(int evdevCode, bool down)
{
    if (!started() || evdevCode < 0)
        return false;
    QDBusMessage call = portalCall(QStringLiteral("NotifyKeyboardKeycode"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << evdevCode
         << static_cast<uint>(down ? 1 : 0);
    // One at a time: the portal may handle calls that are in flight together in any order, and a key
    // released before it is pressed, or a Shift after its letter, types something else.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // The desktop may end a session at any time (the player revoked it): the next report starts another.
    close();
    return false;
}

bool PortalSession::flush()
{
    return started();
}

void PortalSession::close()
{
    m_started = false;
    if (m_session.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    m_bus.call(call, QDBus::Block, 5000);
    m_session.clear();
}

} // namespace zelvane::portal
