#include "platform/qt/QtDialogs.h"

#include "base/Ascii.h"
#include "ui/support/ByteText.h"
#include "ui/support/DialogOwner.h"
#include "ui/support/WindowPlacement.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QSpacerItem>
#include <QString>

#include <utility>

namespace zelvane {

namespace {

// Owned by `owner`, so that it stays above that window, and kept on top where a window of the program could
// hide it; placed in the middle of the player's screen once its final size is known (when shown), and kept
// inside it.
class CentredBox final : public QMessageBox {
public:
    CentredBox(QWidget* owner, Icon icon, const std::string& title, const std::string& text)
        : QMessageBox(owner)
    {
        if (owner == nullptr || windowsKeptOnTop())
            setWindowFlag(Qt::WindowStaysOnTopHint);
        setIcon(icon);
        setWindowTitle(fromBytes(title));
        // Texts carry map and folder names from outside; they must never be read as markup.
        setTextFormat(Qt::PlainText);
        setText(fromBytes(text));
        keepOnScreen(this, Placement::Centred);
    }

    QPushButton* addNamedButton(const char* text, ButtonRole role, const char* name)
    {
        QPushButton* button = addButton(QString::fromUtf8(text), role);
        button->setObjectName(QString::fromUtf8(name));
        return button;
    }

private:
    // A box narrower than its title gets it cut short by the window manager ("S… ys" for "SendKeys"). The
    // title bar also holds the window manager's buttons and is often drawn in bold: the box is at least
    // as wide as the title in a bold font, plus room for those.
    void keepTitleWhole()
    {
        constexpr int TitleBarButtons = 160;
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (grid == nullptr)
            return;
        QFont bold = font();
        bold.setBold(true);
        const int width = QFontMetrics(bold).horizontalAdvance(windowTitle()) + TitleBarButtons;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }

protected:
    // The layout is final only now: QMessageBox builds it anew as icon, text and buttons are set.
    void showEvent(QShowEvent* event) override
    {
        keepTitleWhole();
        QMessageBox::showEvent(event);
        // On the screen, as message boxes are, not on the owner: before the main window is shown it has no
        // place of its own yet.
        centreWindow(this);
    }
};

void showWithOk(QWidget* owner, QMessageBox::Icon icon, const std::string& title, const std::string& text)
{
    CentredBox box(owner, icon, title, text);
    box.setDefaultButton(box.addNamedButton("OK", QMessageBox::AcceptRole, "okButton"));
    box.exec();
}

} // namespace

std::string applicationTitle(const std::string& programPath)
{
    const std::size_t slash = programPath.rfind('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = asciiLower(name[i]);
    return name;
}

QtDialogs::QtDialogs(std::string errorTitle) : m_errorTitle(std::move(errorTitle))
{
    rememberActiveWindows();
}

bool QtDialogs::confirm(const std::string& text)
{
    CentredBox box(dialogOwner(), QMessageBox::Question, "Confirm", text);
    QPushButton* yes = box.addNamedButton("&Yes", QMessageBox::YesRole, "yesButton");
    QPushButton* no = box.addNamedButton("&No", QMessageBox::NoRole, "noButton");
    box.setDefaultButton(yes);
    // Escape and the close box both land on No.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtDialogs::information(const std::string& text)
{
    showWithOk(dialogOwner(), QMessageBox::Information, "Information", text);
}

void QtDialogs::warning(const std::string& text)
{
    showWithOk(dialogOwner(), QMessageBox::Warning, "Warning", text);
}

void QtDialogs::error(const std::string& text)
{
    showWithOk(dialogOwner(), QMessageBox::Critical, m_errorTitle, text);
}

void QtDialogs::plain(const std::string& caption, const std::string& text)
{
    // These boxes have no owner window; they are kept on top so that no window of the program hides them.
    showWithOk(nullptr, QMessageBox::NoIcon, caption, text);
}

} // namespace zelvane
