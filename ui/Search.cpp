#include "ui/Search.h"

#include "ui/WindowStyle.h"

namespace zelvane {

TSearchForm::TSearchForm(QWidget* owner, FCommonProcedures& procedures, Dialogs& dialogs)
    : QWidget(owner, Qt::Window), m_procedures(procedures), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search Map"));
    applyWindowStyle(this);
}

} // namespace zelvane
