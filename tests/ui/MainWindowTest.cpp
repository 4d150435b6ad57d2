#include "core/Report.h"
#include "fakes/FakeApp.h"
#include "ui/MainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

class MainWindowTest : public ::testing::Test, protected FakeApp {
protected:
    MainWindowTest() : FakeApp({"(2)Valley.scm", "(4)Lost Temple.scx", "Plain.scm"}) {}

    Tmainform& window()
    {
        if (!m_window)
            m_window = std::make_unique<Tmainform>(services);
        return *m_window;
    }
    QComboBox* filterBox() { return window().findChild<QComboBox*>(QStringLiteral("ComboBoxMapPlayers")); }
    QLineEdit* filterEdit() { return filterBox()->lineEdit(); }
    // Keys go where the window system sends them: to the focus widget of the active window, which for an
    // editable combo box is the box itself, not its inner edit.
    QWidget* keyTarget()
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        filterBox()->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), filterBox());
        return QApplication::focusWidget();
    }
    QAbstractButton* button(const char* name)
    {
        return window().findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    void type(const QString& keys)
    {
        QWidget* target = keyTarget();
        for (QChar key : keys)
            QTest::keyClick(target, key.toLatin1());
    }

private:
    std::unique_ptr<Tmainform> m_window;
};

TEST_F(MainWindowTest, StartUpLoadsSettingsThenFindsTheGameFolderWhenShown)
{
    store.keys[programKey()] = {{"starcraftexe", {"/g/StarCraft.exe"}}};
    window();
    EXPECT_EQ(window().scRegistry().WindowName, "Brood war");
    EXPECT_EQ(window().scRegistry().ScDir, "") << "the game folder waits for the window to be shown";
    EXPECT_TRUE(random.seeds.empty());
    window().show();
    EXPECT_EQ(window().scRegistry().ScDir, game.path());
    EXPECT_EQ(random.seeds, (std::vector<std::uint64_t>{clock.count}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, StoreFailuresAtStartUpAreShownAndStartUpGoesOn)
{
    store.keys[programKey()] = {{"starcraftexe", {"x"}}, {"extensions", {"", false}}};
    store.unopenable = {gameKey()};
    window().show();
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{
                                 {"error", "Invalid data type for 'Extensions'"},
                                 {"confirm", "Starcraft.exe path  not found want to select your starcraft "
                                             "executable to retrieve the Starcraft path in order to select "
                                             "the maps?"}}));
    EXPECT_EQ(window().scRegistry().StarcraftExe, "x");
    EXPECT_EQ(window().scRegistry().ScDir, "");
    EXPECT_TRUE(window().isVisible());
}

TEST_F(MainWindowTest, SelectMapIsEnabledByAnyScanEvenOneThatFindsNothing)
{
    store.keys[gameKey()]["installpath"].text = game / "nowhere";
    window().show();
    EXPECT_FALSE(button("SpeedButtonSelectMap")->isEnabled());
    button("ScanMaps")->click();
    EXPECT_EQ(window().mapCount(), 0);
    EXPECT_TRUE(button("SpeedButtonSelectMap")->isEnabled());
    EXPECT_EQ(window().selectedMap(), -1);
}

TEST_F(MainWindowTest, TypingCompletesFromTheItemsAndScansOncePerChange)
{
    window().show();
    filterEdit()->selectAll();
    type(QStringLiteral("4"));
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("4 Player maps"));
    EXPECT_EQ(filterEdit()->selectedText(), QStringLiteral(" Player maps"));
    EXPECT_EQ(fileSystem.scans, 1);
    EXPECT_EQ(window().mapCount(), 1);
    type(QStringLiteral(" Player maps"));
    EXPECT_EQ(fileSystem.scans, 1) << "typing the rest of the current item changes nothing";
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("4 Player maps"));
}

TEST_F(MainWindowTest, TypedCaseIsKeptAndThenNoLongerFilters)
{
    window().show();
    filterEdit()->selectAll();
    type(QStringLiteral("4 p"));
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("4 player maps"));
    EXPECT_EQ(fileSystem.scans, 1);
    button("ScanMaps")->click();
    EXPECT_EQ(window().mapCount(), 3) << "\"4 player maps\" is not one of the items";
}

TEST_F(MainWindowTest, TextThatBeginsNoItemScansAtEveryKeystroke)
{
    window().show();
    filterEdit()->end(false);
    type(QStringLiteral("x")); // after the unselected "All Maps"
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("All Mapsx"));
    filterEdit()->selectAll();
    type(QStringLiteral("zz"));
    QTest::keyClick(keyTarget(), Qt::Key_Backspace);
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("z"));
    EXPECT_EQ(fileSystem.scans, 4);
    EXPECT_EQ(window().mapCount(), 3);
}

TEST_F(MainWindowTest, ChoosingAnItemFromTheListScansOnce)
{
    window().show();
    QTest::keyClick(keyTarget(), Qt::Key_Down, Qt::AltModifier); // opens the list
    ASSERT_TRUE(QTest::qWaitFor([this] { return filterBox()->view()->isVisible(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("2 Player maps"));
    EXPECT_EQ(fileSystem.scans, 1);
    EXPECT_EQ(window().mapCount(), 1);
    EXPECT_EQ(window().mapAt(0), game / "maps/(2)Valley.scm");
}

TEST_F(MainWindowTest, LaunchReadsTheSettingsKeyAfresh)
{
    store.keys[programKey()] = {{"starcraftexe", {"/first/StarCraft.exe"}}};
    window().show();
    store.keys[programKey()]["starcraftexe"].text = "/second/StarCraft.exe";
    button("SpeedButton3")->click();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"/second/StarCraft.exe"}));
}

TEST_F(MainWindowTest, LaunchWithNoProgramSetSaysWhereToSetIt)
{
    window().show();
    button("SpeedButton3")->click();
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{
                                 {"warning", "No program to launch is set. Choose it in Settings, under "
                                             "\"Program to launch\"."}}));
}

TEST_F(MainWindowTest, SelectMapPicksFromTheListAndReportsIt)
{
    random.script = {2};
    store.keys[programKey()] = {{"starcraftexe", {"/g/StarCraft.exe"}}, {"windowname", {"Brood War"}}};
    window().show();
    button("ScanMaps")->click();
    button("SpeedButtonSelectMap")->click();
    int picked = window().selectedMap();
    ASSERT_EQ(picked, 2);
    auto* list = window().findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    EXPECT_EQ(list->currentIndex().row(), 2);
    ASSERT_EQ(keyboard.typed.size(), 1u);
    EXPECT_NE(keyboard.typed[0].find("Map kind \" All Maps\""), std::string::npos);
    EXPECT_EQ(window().scRegistry().PriorMap, std::filesystem::path(window().mapAt(2)).filename().string());
}

// The speed buttons never take the focus: their keys are how a player without a mouse reaches them. They
// work from the player filter, and never as typing there.
TEST_F(MainWindowTest, EachCommandHasAKeyThatWorksFromThePlayerFilter)
{
    random.script = {1};
    store.keys[programKey()] = {{"starcraftexe", {"/g/StarCraft.exe"}}, {"windowname", {"Brood War"}}};
    QWidget about;
    QWidget search;
    window().setForms([&]() -> QWidget& { return about; }, nullptr, [&]() -> QWidget& { return search; });
    window().show();
    QWidget* filter = keyTarget();

    // Typed ahead, as a player who knows them does: each key acts at once, so Select Map is already enabled.
    QTest::keyClick(filter, Qt::Key_F5);
    QTest::keyClick(filter, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(fileSystem.scans, 1) << "F5 did not scan";
    EXPECT_EQ(window().mapCount(), 3);
    EXPECT_EQ(keyboard.typed.size(), 1u) << "Ctrl+M did not pick";
    EXPECT_EQ(window().selectedMap(), 1);
    QTest::keyClick(filter, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return shell.opened.size() == 1; })) << "Ctrl+L did not launch";
    EXPECT_EQ(filterEdit()->text(), QStringLiteral("All Maps")) << "a command's key was typed";
    QTest::keyClick(filter, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return search.isVisible(); })) << "Ctrl+F did not open the search";
    QTest::keyClick(keyTarget(), Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isVisible(); })) << "F1 did not open About";
}

// A caption stays as it is; the key is named where a player looks: the tooltip, and the description a
// screen reader reads after the caption.
TEST_F(MainWindowTest, EachSpeedButtonNamesItsKey)
{
    const std::pair<const char*, const char*> keys[] = {{"ScanMaps", "F5"},
                                                        {"SpeedButtonSelectMap", "Ctrl+M"},
                                                        {"SpeedButton3", "Ctrl+L"},
                                                        {"SpeedButtonSearchMap", "Ctrl+F"}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        QAbstractButton* control = button(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->shortcut(), QKeySequence(QString::fromLatin1(key)));
        EXPECT_EQ(control->toolTip(), control->text() + QStringLiteral(" (%1)").arg(QLatin1String(key)));
        EXPECT_TRUE(control->accessibleDescription().contains(QLatin1String(key)))
            << control->accessibleDescription().toStdString();
    }
    EXPECT_EQ(button("ScanMaps")->text(), QStringLiteral("Scan for Maps"));
}

TEST_F(MainWindowTest, TheMapListIsDrivenLikeAListBox)
{
    window().show();
    button("ScanMaps")->click();
    auto* list = window().findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // One line of text a row, each row the whole path.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), list->fontMetrics().height());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(window().selectedMap(), window().mapCount() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(window().selectedMap(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window().selectedMap(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), filterBox()) << "Tab leaves the list for the player filter";
}

// What the desktop's accessibility bridge reads and passes on to a screen reader.
TEST_F(MainWindowTest, AssistiveTechnologySeesTheMapListAsAListOfItsMaps)
{
    window().show();
    button("ScanMaps")->click();
    auto* list = window().findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), QAccessible::List);
    ASSERT_EQ(seen->childCount(), window().mapCount());
    QAccessibleInterface* second = seen->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name).toStdString(), window().mapAt(1));
    EXPECT_EQ(seen->indexOfChild(second), 1);

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    list->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(second->state().focused && second->state().selected);
}

TEST_F(MainWindowTest, ControlsCarryTheirNamesAndTheSpeedButtonsTakeNoFocus)
{
    for (const char* name : {"ScanMaps", "SpeedButtonSelectMap", "SpeedButton3", "SpeedButton2"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(button(name), nullptr);
        EXPECT_EQ(button(name)->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_NE(button("SpeedButtonSearchMap")->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"Image1", "Bevel1", "ListBoxMapsinDir", "ComboBoxMapPlayers", "MainMenu1"})
        EXPECT_NE(window().findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Zelvane 3.0 BETA!  by Quarvis"));
}

TEST_F(MainWindowTest, TheBannerIsDecodedAndDrawnUnscaledInItsControl)
{
    auto* banner = window().findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->pixmap().size(), QSize(344, 46));
    EXPECT_EQ(banner->geometry(), QRect(105, 0, 345, 33)) << "the picture's lowest rows are cut off";
    EXPECT_FALSE(banner->hasScaledContents());
}

} // namespace
} // namespace zelvane::testing
