#include "WindowsFixture.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace zelvane::testing {
namespace {

using AboutWindowTest = WindowsFixture;

TEST_F(AboutWindowTest, OnlyADoubleClickOpensALink)
{
    struct Case {
        const char* label;
        const char* shown;
        const char* opened;
    };
    const Case cases[] = {
        {"Label1", "WEBPAGE https://zelvane.example.org/", "https://zelvane.example.org/"},
        {"Label2", "My E-mail zelvane@example.org", "mailto:zelvane@example.org"},
    };
    mainform().About2Click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        shell.opened.clear();
        auto* label = child<QLabel>(about(), c.label);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.shown));
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(shell.opened.empty());
        QTest::mouseDClick(label, Qt::LeftButton);
        EXPECT_EQ(shell.opened, std::vector<std::string>{c.opened});
    }
}

TEST_F(AboutWindowTest, TheDescriptionHoldsTwentyOneLinesOnTheBottomEdgeAtAnySize)
{
    mainform().About2Click();
    auto* pane = child<QTextEdit>(about(), "RichEdit1");
    const QTextDocument* text = pane->document();
    ASSERT_EQ(text->blockCount(), 21);
    EXPECT_TRUE(text->lastBlock().text().isEmpty());
    EXPECT_TRUE(text->lastBlock().previous().text().isEmpty());
    EXPECT_FALSE(text->lastBlock().previous().previous().text().isEmpty());

    about().resize(700, 500);
    EXPECT_EQ(pane->geometry(), QRect(0, 203, 700, 297));
}

// How many windows of type `Window` the main window holds.
template <typename Window> int built(const QWidget& main)
{
    return static_cast<int>(main.findChildren<Window*>(Qt::FindDirectChildrenOnly).size());
}

// The start builds the main window alone; each other window is built by the command that first shows
// it, and the same window comes back every time after.
TEST_F(AboutWindowTest, EachSecondaryWindowIsBuiltWhenFirstShownAndOnlyOnce)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        int (*count)(const QWidget&);
        std::function<QWidget*()> window;
    };
    Tmainform& main = mainform();
    const Case cases[] = {
        {"about", [&] { main.About2Click(); }, &built<TAboutForm>, [this] { return &about(); }},
        {"config", [&] { main.Config1Click(); }, &built<TConfigForm>, [this] { return &config(); }},
        {"search", [&] { main.SpeedButtonSearchMapClick(); }, &built<TSearchForm>,
         [this] { return &search(); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.count(main), 0) << c.name << " is built at the start";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_EQ(c.count(main), 1);
        QWidget* shown = c.window();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->close());
        c.show();
        EXPECT_EQ(c.count(main), 1);
        EXPECT_EQ(c.window(), shown);
        EXPECT_TRUE(shown->isVisible());
    }
}

TEST_F(AboutWindowTest, EveryWindowHidesOnCloseAndComesBackAsLeft)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        QWidget* window;
    };
    const Case cases[] = {
        {"about", [this] { mainform().About2Click(); }, &about()},
        {"config", [this] { mainform().Config1Click(); }, &config()},
        {"search", [this] { mainform().SpeedButtonSearchMapClick(); }, &search()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        c.window->move(40, 30);
        EXPECT_TRUE(c.window->close());
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_TRUE(mainform().isVisible());
        c.show();
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_EQ(c.window->pos(), QPoint(40, 30));
    }
}

// The keyboard alone reaches every window's way out: Tab comes round to it (and out of the About window's
// pane), and Escape closes the window as its close box does, the settings window saving as it closes.
TEST_F(AboutWindowTest, TabReachesEachWindowsWayOutAndEscapeClosesIt)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        QWidget* window;
        std::vector<std::string> tabStops; // from the first control, round to it again
    };
    const Case cases[] = {
        {"about", [this] { mainform().About2Click(); }, &about(), {"Label1", "Label2", "RichEdit1"}},
        {"config",
         [this] { mainform().Config1Click(); },
         &config(),
         {"Button1", "EditScDir", "Button2", "RadioButtonAll", "EditWindowName", "SpeedButton2",
          "EditStacraftFile"}},
        {"search",
         [this] { mainform().SpeedButtonSearchMapClick(); },
         &search(),
         {"Button1", "SpeedButton2", "EditStacraftFile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        QWidget* first = c.window->nextInFocusChain();
        while (!(first->focusPolicy() & Qt::TabFocus))
            first = first->nextInFocusChain();
        first->setFocus(Qt::TabFocusReason);
        std::vector<std::string> visited;
        for (std::size_t i = 0; i < c.tabStops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        EXPECT_EQ(visited, c.tabStops);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible());
    }
    EXPECT_EQ(stored(programKey(), "extensions"), "All") << "Escape saved the settings";
}

TEST_F(AboutWindowTest, AFocusedLinkOpensWithEnterOrSpace)
{
    mainform().About2Click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about()));
    child<QLabel>(about(), "Label1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(shell.opened,
              (std::vector<std::string>{"https://zelvane.example.org/", "mailto:zelvane@example.org"}));
}

} // namespace
} // namespace zelvane::testing
