#include "platform/portal/PortalRequest.h"

#include <QTimer>

namespace zelvane::portal {
namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Only the portal answers its requests: a signal from anyone else on the bus is not listened to.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, QString path)
    : m_bus(std::move(bus)), m_path(std::move(path))
{
    m_listening = m_bus.connect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                                SLOT(answered(uint, QVariantMap)));
}

PortalRequest::~PortalRequest()
{
    if (m_listening)
        m_bus.disconnect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(answered(uint, QVariantMap)));
}

std::optional<Response> PortalRequest::wait(std::chrono::milliseconds limit)
{
    if (!m_response) {
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_loop = nullptr;
    }
    return m_response;
}

void PortalRequest::answered(uint code, const QVariantMap& results)
{
    m_response = Response{code, results};
    if (m_loop)
        m_loop->quit();
}

} // namespace zelvane::portal
