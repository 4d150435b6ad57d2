#include "ui/Search.h"

#include "core/CommonProcedures.h"
#include "core/HandlerGuard.h"
#include "ui/WindowStyle.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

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
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(bevel, "Bevel1", {6, 16, 409, 57});
    auto* label = new QLabel(QStringLiteral("Search Map Keyword"), this);
    makeWhiteBold(label);
    label->setAutoFillBackground(true);
    place(label, "Label1", {10, 8, 121, 13});
    // Grows to its text, since the font that stands in for the original one may be wider.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());

    m_editStacraftFile = new QLineEdit(this);
    place(m_editStacraftFile, "EditStacraftFile", {16, 35, 305, 21});
    // Not a default button: Enter in the keyword field must not start a search.
    auto* search = new QPushButton(QStringLiteral("Search"), this);
    search->setAutoDefault(false);
    search->setDefault(false);
    QFont font = search->font();
    font.setBold(true);
    font.setPointSize(10);
    search->setFont(font);
    place(search, "Button1", {326, 32, 83, 25});
    connect(search, &QPushButton::clicked, this, &TSearchForm::Button1Click);
    connect(makeSpeedButton(this, "SpeedButton2", QStringLiteral("&Close"), {312, 94, 103, 26}),
            &QAbstractButton::clicked, this, &QWidget::close);
    setTabOrder(m_editStacraftFile, search);
}

void TSearchForm::Button1Click()
{
    std::string keyword = m_editStacraftFile->text().toStdString();
    runHandler(m_dialogs, [&] { m_procedures.SearchAndOfferCopy(keyword); });
}

} // namespace zelvane
