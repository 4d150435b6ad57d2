#pragma once

#include <QWidget>

namespace zelvane {

class Dialogs;
class FCommonProcedures;

// The search window: finds a map of the map list by a word of its file name.
class TSearchForm final : public QWidget {
    Q_OBJECT
public:
    TSearchForm(QWidget* owner, FCommonProcedures& procedures, Dialogs& dialogs);

private:
    FCommonProcedures& m_procedures;
    Dialogs& m_dialogs;
};

} // namespace zelvane
