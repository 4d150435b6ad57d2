#pragma once

#include <QWidget>

class QLineEdit;

namespace zelvane {

class Dialogs;
class FCommonProcedures;

// The search window: finds a map of the map list by a word of its file name and offers to copy it.
class TSearchForm final : public QWidget {
    Q_OBJECT
public:
    TSearchForm(QWidget* owner, FCommonProcedures& procedures, Dialogs& dialogs);

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    FCommonProcedures& m_procedures;
    Dialogs& m_dialogs;
    QLineEdit* m_editStacraftFile = nullptr;
};

} // namespace zelvane
