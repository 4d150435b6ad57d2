#include "ui/Config.h"

#include "ui/WindowStyle.h"

namespace zelvane {

TConfigForm::TConfigForm(QWidget* owner, FScRegistry& registry, const AppServices& services)
    : QWidget(owner, Qt::Window), m_registry(registry), m_services(services)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Configuration"));
    applyWindowStyle(this);
}

} // namespace zelvane
