#include "ui/Search.h"

#include "core/CommonProcedures.h"
#include "ui/HandlerGuard.h"
#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"
#include "ui/support/WindowPlacement.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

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
    // That place lies partly off a small screen, or any screen at a large scale.
    keepOnScreen(this);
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
    QAbstractButton* close =
        makeSpeedButton(this, "SpeedButton2", QStringLiteral("&Close"), {312, 94, 103, 26});
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    closeByKeyboard(this, close);
    setTabOrder(m_editStacraftFile, search);
    setTabOrder(search, close);
}

void TSearchForm::showEvent(QShowEvent* event)
{
    // Each time it opens, what the player types goes to the keyword, wherever the focus was left.
    if (!event->spontaneous())
        m_editStacraftFile->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void TSearchForm::Button1Click()
{
    std::string keyword = toBytes(m_editStacraftFile->text());
    runHandler(m_dialogs, [&] { m_procedures.SearchAndOfferCopy(keyword); });
}

} // namespace zelvane
