#pragma once

#include <QDBusConnection>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace zelvane::portal {

// The answer to one portal request: its Response signal, which comes once the desktop (or the player in
// its dialog) has decided.
struct Response {
    unsigned code = 2; // 0 done, 1 cancelled by the player, 2 ended otherwise
    QVariantMap results;
};

// Listens for the Response of the request at `path` from the moment it is made, so that an answer that
// comes before the call's reply is not missed.
class PortalRequest final : public QObject {
    Q_OBJECT
public:
    PortalRequest(QDBusConnection bus, QString path);
    ~PortalRequest() override;
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

    bool listening() const { return m_listening; }
    // Waits up to `limit` for the answer, handling no input of the player's meanwhile (the portal's own
    // dialog is another program's window); nothing when none came.
    std::optional<Response> wait(std::chrono::milliseconds limit);

private slots:
    void answered(uint code, const QVariantMap& results);

private:
    QDBusConnection m_bus;
    QString m_path;
    bool m_listening = false;
    std::optional<Response> m_response;
    QEventLoop* m_loop = nullptr;
};

} // namespace zelvane::portal
