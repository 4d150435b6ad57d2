#include "platform/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelvane {
namespace {

TEST(ApplicationTitle, TakesTheFileNameUpToItsFirstDotWithTheRestLowered)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/zelvane", "zelvane"},
        {"/opt/ZELVANE.bin", "Zelvane"},
        {"ZelVane", "Zelvane"},
        {"./build/ui/zELVANE.x86_64.debug", "zelvane"},
        {"/home/a.b/Zelvane", "Zelvane"},
        {"/usr/bin/ÉTOILE", "Étoile"},
        {"/usr/bin/.hidden", ""},
        {"/usr/bin/", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(applicationTitle(path), title) << path;
}

// What a test saw of a message box while it was up.
struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QString> buttons;
    QString defaultButton;
    bool modal = false;
    bool centred = false; // on the screen, whichever window owns it
    QWidget* owner = nullptr;
    bool keptOnTop = false;
    int width = 0;
    int boldTitleWidth = 0; // the title in the box's font, bold, as title bars often draw it
};

SeenBox look(QMessageBox& box)
{
    SeenBox seen{box.windowTitle(), box.text(), box.textFormat(), box.icon(), {}, {}, box.isModal(), false};
    for (QAbstractButton* button : box.buttons())
        seen.buttons.push_back(button->text());
    if (box.defaultButton() != nullptr)
        seen.defaultButton = box.defaultButton()->text();
    seen.owner = box.parentWidget();
    seen.keptOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.width = box.width();
    QFont bold = box.font();
    bold.setBold(true);
    seen.boldTitleWidth = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
    const QPoint middle = box.screen()->availableGeometry().center();
    seen.centred = (box.frameGeometry().center() - middle).manhattanLength() <= 2;
    return seen;
}

// Waits for a message box to come up and become the active window, as keys reach only the active window,
// then records it and answers it with `answer`. A box that never turns up fails the test; one that never
// becomes active, or is left open by a faulty answer, is rejected so that the test cannot hang.
class BoxDriver {
public:
    explicit BoxDriver(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(5);
    }

    SeenBox seen;
    bool found = false;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (!found && box->isActiveWindow()) {
            found = true;
            seen = look(*box);
            m_answer(*box);
        } else if (++m_pollsWhileOpen > 400) {
            ADD_FAILURE() << (found ? "the box stayed open after it was answered"
                                    : "the box never became active");
            box->reject();
        }
    }

    std::function<void(QMessageBox&)> m_answer;
    QTimer m_poll;
    int m_pollsWhileOpen = 0;
};

QAbstractButton* buttonNamed(QMessageBox& box, const char* name)
{
    return box.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

TEST(QtDialogs, ConfirmAsksYesOrNoAndOnlyYesIsYes)
{
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    };
    const Case cases[] = {
        {"Yes clicked", [](QMessageBox& b) { buttonNamed(b, "yesButton")->click(); }, true},
        {"Enter takes the default", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
        {"Alt+Y", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Y, Qt::AltModifier); }, true},
        {"No clicked", [](QMessageBox& b) { buttonNamed(b, "noButton")->click(); }, false},
        {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
        {"closed by the close box", [](QMessageBox& b) { b.close(); }, false},
    };
    for (const Case& c : cases) {
        BoxDriver driver(c.answer);
        QtDialogs dialogs("Zelvane");
        EXPECT_EQ(dialogs.confirm("Delete the folder «Maps»?"), c.yes) << c.what;
        ASSERT_TRUE(driver.found) << c.what;
        EXPECT_EQ(driver.seen.title, QStringLiteral("Confirm"));
        EXPECT_EQ(driver.seen.text, QStringLiteral("Delete the folder «Maps»?"));
        EXPECT_EQ(driver.seen.icon, QMessageBox::Question);
        EXPECT_EQ(driver.seen.buttons, (std::vector<QString>{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        EXPECT_EQ(driver.seen.defaultButton, QStringLiteral("&Yes"));
        EXPECT_TRUE(driver.seen.modal);
        EXPECT_TRUE(driver.seen.centred);
    }
}

TEST(QtDialogs, NoticesCarryTheirTitleAndIconAndAnOkButton)
{
    struct Case {
        std::function<void(Dialogs&)> show;
        const char* title;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {[](Dialogs& d) { d.information("Map copied."); }, "Information", QMessageBox::Information},
        {[](Dialogs& d) { d.warning("Map copied."); }, "Warning", QMessageBox::Warning},
        {[](Dialogs& d) { d.error("Map copied."); }, "Zelvane", QMessageBox::Critical},
        {[](Dialogs& d) { d.plain("Statistik für Karten", "Map copied."); }, "Statistik für Karten",
         QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        BoxDriver driver([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); });
        QtDialogs dialogs("Zelvane");
        c.show(dialogs);
        ASSERT_TRUE(driver.found) << c.title;
        EXPECT_EQ(driver.seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(driver.seen.icon, c.icon) << c.title;
        EXPECT_EQ(driver.seen.buttons, std::vector<QString>{QStringLiteral("OK")}) << c.title;
        EXPECT_EQ(driver.seen.defaultButton, QStringLiteral("OK")) << c.title;
        EXPECT_TRUE(driver.seen.modal) << c.title;
        EXPECT_TRUE(driver.seen.centred) << c.title;
    }
}

TEST(QtDialogs, TextFromOutsideIsShownAsItStands)
{
    const std::string text = "Copied <b>maps</b> &amp; «Ödland» to C:\\Maps";
    BoxDriver driver([](QMessageBox& b) { buttonNamed(b, "okButton")->click(); });
    QtDialogs("Zelvane").information(text);
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(driver.seen.text, QString::fromUtf8(text));
    EXPECT_EQ(driver.seen.format, Qt::PlainText);
}

TEST(QtDialogs, BoxesBelongToTheWindowTheUserActedInAndSendKeysBoxesToNone)
{
    QtDialogs dialogs("Zelvane");
    QWidget main;
    main.resize(400, 300);
    main.show();
    QWidget settings(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    settings.setGeometry(250, 150, 200, 150);
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    for (const char* when : {"first", "right after the first has closed"}) {
        BoxDriver driver([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); });
        dialogs.error("Failed to set data for 'StarcraftExe'");
        ASSERT_TRUE(driver.found) << when;
        EXPECT_EQ(driver.seen.owner, &settings) << when;
        EXPECT_TRUE(driver.seen.centred) << when;
    }
    BoxDriver driver([](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); });
    dialogs.plain("SendKeys", "Invalid KeyName");
    ASSERT_TRUE(driver.found);
    EXPECT_EQ(driver.seen.owner, nullptr);
    EXPECT_TRUE(driver.seen.keptOnTop) << "no window of the program may hide it";
    // The window manager shows the whole title only when the title bar has room for it and its buttons.
    EXPECT_GE(driver.seen.width, driver.seen.boldTitleWidth + 120);
    EXPECT_TRUE(driver.seen.centred);
}

} // namespace
} // namespace zelvane
