#include "ui/About.h"

#include "platform/Shell.h"
#include "ui/WindowStyle.h"
#include "ui/support/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStringList>
#include <QTextEdit>

namespace zelvane {
namespace {

// The client area of a 562 by 457 tool window once its frame and small caption are taken off.
constexpr QSize kClientSize(554, 433);
constexpr int kDescriptionHeight = 297;
constexpr const char* kWebPage = "https://zelvane.example.org/";
constexpr const char* kMailAddress = "zelvane@example.org";

// Twenty-one lines, the last two empty, as the pane has always held them.
const char* const kDescription[] = {
    "Zelvane 3.0 BETA - the random map picker for StarCraft and Brood War",
    "",
    "A note from the author:",
    "My friends and I could never agree on which map to play next, so I let the computer decide.",
    "Choose the number of players, press Select Map, and the pick is announced in the game's chat",
    "line together with the date, the time and the map that was picked before it.",
    "Search Map finds a map by a word of its name. Both commands can copy the map into the",
    "Zelvane folder inside the game's maps folder, so that it is easy to find when you host.",
    "Have fun, and good games to all of you!",
    "",
    "Freeware notice:",
    "Zelvane is freeware. You may use it and pass it on free of charge, as long as it is passed on",
    "complete and unchanged. It comes without any warranty; you use it at your own risk.",
    "",
    "Contact:",
    "Quarvis",
    "Web page: https://zelvane.example.org/",
    "E-mail: zelvane@example.org",
    "Bug reports and ideas for the next version are welcome.",
    "",
    "",
};

QString descriptionText()
{
    QStringList lines;
    for (const char* line : kDescription)
        lines << QString::fromLatin1(line);
    return lines.join(QLatin1Char('\n'));
}

bool opensLink(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    return press->modifiers() == Qt::NoModifier &&
           (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter || press->key() == Qt::Key_Space);
}

} // namespace

TAboutForm::TAboutForm(QWidget* owner, Shell& shell)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_shell(shell)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Zelvane. November 2004"));
    // Closing only hides the window, and must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    applyWindowStyle(this);
    resize(kClientSize);
    buildDescription();
    m_label1 = addLink("Label1", QStringLiteral("WEBPAGE ") + QLatin1String(kWebPage), {8, 25, 441, 16});
    m_label2 =
        addLink("Label2", QStringLiteral("My E-mail ") + QLatin1String(kMailAddress), {8, 49, 243, 16});
    setTabOrder(m_richEdit1, m_label1);
    setTabOrder(m_label1, m_label2);
    closeByKeyboard(this, nullptr);
    keepOnScreen(this);
}

QLabel* TAboutForm::addLink(const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, this);
    makeWhiteBold(label, 10);
    label->setCursor(Qt::PointingHandCursor);
    // Tab reaches a link, and Enter or Space opens it, as a double-click does.
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(this);
    place(label, name, geometry);
    return label;
}

void TAboutForm::buildDescription()
{
    m_richEdit1 = new QTextEdit(this);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit1->setFrameStyle(QFrame::NoFrame);
    m_richEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_richEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_richEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab leaves the pane rather than typing a tab: the pane must not trap the keyboard.
    m_richEdit1->setTabChangesFocus(true);
    m_richEdit1->setPlainText(descriptionText());
}

void TAboutForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        centreOnFirstShow(this, m_placed);
    QWidget::showEvent(event);
}

void TAboutForm::resizeEvent(QResizeEvent* event)
{
    // The pane stays on the bottom edge across the full width, however the window is sized.
    m_richEdit1->setGeometry(0, height() - kDescriptionHeight, width(), kDescriptionHeight);
    QWidget::resizeEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::MouseButtonDblClick || opensLink(event)) &&
        (watched == m_label1 || watched == m_label2)) {
        watched == m_label1 ? Label1DblClick() : Label2DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutForm::Label1DblClick()
{
    m_shell.open(kWebPage);
}

void TAboutForm::Label2DblClick()
{
    m_shell.open(std::string("mailto:") + kMailAddress);
}

} // namespace zelvane
