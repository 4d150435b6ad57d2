#include "ui/About.h"

#include "ui/WindowStyle.h"

namespace zelvane {

TAboutForm::TAboutForm(QWidget* owner, Shell& shell) : QWidget(owner, Qt::Window), m_shell(shell)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Zelvane. November 2004"));
    applyWindowStyle(this);
}

} // namespace zelvane
