#include "ui/Search.h"

#include "core/CommonProcedures.h"
#include "ui/HandlerGuard.h"
#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

namespace zelvane {
namespace {

// The client area of a 428 by 162 window once its frame and caption are taken off.
constexpr QSize kClientSize(420, 135);
constexpr QPoint kScreenPlace(328, 257);

} // namespace

TSearchForm::TSearchForm(QWidget* owner, FCommonProcedures& procedures, Dialogs& dialogs)
    : QWidget(owner, Qt::Window), m_procedures(procedures), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search Map"));
    // Closing only hides the window, and must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    applyWindowStyle(this);
    resize(kClientSize);
    move(kScreenPlace);
    buildControls();
}

void TSearchForm::buildControls()
{
    addBevel(this, "Bevel1", {6, 16, 409, 57}, QFrame::Sunken);
    addGroupCaption(this, "Label1", QStringLiteral("Search Map Keyword"), {10, 8, 121, 13});

    m_editStacraftFile = new QLineEdit(this);
    place(m_editStacraftFile, "EditStacraftFile", {16, 35, 305, 21});
    // Not a default button: Enter in the keyword field must not start a search.
    QPushButton* search = addBoldButton(this, "Button1", QStringLiteral("Search"), {326, 32, 83, 25});
    connect(search, &QPushButton::clicked, this, &TSearchForm::Button1Click);
    connect(makeSpeedButton(this, "SpeedButton2", QStringLiteral("&Close"), {312, 94, 103, 26}),
            &QAbstractButton::clicked, this, &QWidget::close);
    setTabOrder(m_editStacraftFile, search);
}

void TSearchForm::Button1Click()
{
    std::string keyword = toBytes(m_editStacraftFile->text());
    runHandler(m_dialogs, [&] { m_procedures.SearchAndOfferCopy(keyword); });
}

} // namespace zelvane
