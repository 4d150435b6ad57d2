// A stand-in for the desktop's remote-control portal, on the session bus it is started on: it answers the
// calls of a keyboard session the way the portal's interface describes, and writes one line per call to
// its log, so that a test can read what was asked and in what order.
//
//   stand_in_portal LOG VERSION TOKEN [refuse]
//
// It answers Start after a while (as a player reading the dialog does), with `refuse` as the Cancel
// button, and hands out TOKEN as the restore token where the version has them. It prints "ready" once
// it owns the portal's name.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSession = kObject + QStringLiteral("/session/1/zelvane");

class StandIn final : public QDBusVirtualObject {
public:
    StandIn(QString log, uint version, QString token, bool refuse)
        : m_log(std::move(log)), m_version(version), m_token(std::move(token)), m_refuse(refuse)
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == QStringLiteral("Get")) {
            write(QStringLiteral("Get ") + arguments.value(1).toString());
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_version))));
            return true;
        }
        if (member == QStringLiteral("Close")) {
            write(QStringLiteral("Close"));
            connection.send(message.createReply());
            return true;
        }
        if (member == QStringLiteral("NotifyKeyboardKeycode")) {
            write(
                QStringLiteral("key %1 %2").arg(arguments.value(2).toInt()).arg(arguments.value(3).toUInt()));
            connection.send(message.createReply());
            return true;
        }
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (member == QStringLiteral("CreateSession")) {
            write(QStringLiteral("CreateSession"));
            // As the interface describes it, an object path (version 1 portals send a string).
            answer(connection, request, 0,
                   {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(kSession))}});
        } else if (member == QStringLiteral("SelectDevices")) {
            write(QStringLiteral("SelectDevices types=%1 persist_mode=%2 restore_token=%3")
                      .arg(options.value(QStringLiteral("types")).toUInt())
                      .arg(options.value(QStringLiteral("persist_mode")).toUInt())
                      .arg(options.value(QStringLiteral("restore_token")).toString()));
            answer(connection, request, 0, {});
        } else if (member == QStringLiteral("Start")) {
            write(QStringLiteral("Start"));
            QVariantMap results{{QStringLiteral("devices"), 1u}};
            if (m_version >= 2)
                results.insert(QStringLiteral("restore_token"), m_token);
            QTimer::singleShot(300, [this, connection, request, results] {
                write(QStringLiteral("Start answered"));
                answer(connection, request, m_refuse ? 1 : 0, m_refuse ? QVariantMap() : results);
            });
        } else {
            write(QStringLiteral("unknown ") + member);
        }
        return true;
    }

private:
    static void answer(const QDBusConnection& connection, const QString& request, uint code,
                       const QVariantMap& results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << results;
        connection.send(signal);
    }

    void write(const QString& line) const
    {
        QFile file(m_log);
        if (file.open(QIODevice::Append))
            file.write((line + QLatin1Char('\n')).toUtf8());
    }

    QString m_log;
    uint m_version;
    QString m_token;
    bool m_refuse;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    StandIn standIn(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]).toUInt(),
                    QString::fromLocal8Bit(argv[3]), argc > 4 && qstrcmp(argv[4], "refuse") == 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(kObject, &standIn, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
