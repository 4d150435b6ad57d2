#include "WindowsFixture.h"

#include "platform/winereg/WineRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zelvane::testing {
namespace {

class ConfigWindowTest : public WindowsFixture {
protected:
    void storeSettings(const std::string& exe, const std::string& ext, const std::string& window)
    {
        store.keys[programKey()] = {{"starcraftexe", {exe}}, {"extensions", {ext}}, {"windowname", {window}}};
    }
    using Texts = std::map<std::string, std::string>;
    Texts programValues()
    {
        Texts texts;
        for (const auto& [name, value] : store.keys[programKey()])
            texts[name] = value.text;
        return texts;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(config(), name); }
    QString editText(const char* name) { return edit(name)->text(); }
    void closeByButton()
    {
        QTest::mouseClick(child<QAbstractButton>(config(), "SpeedButton2"), Qt::LeftButton);
    }
};

TEST_F(ConfigWindowTest, AFirstRunSavesAllAndEmptyTextsAndTheTitleThenLoadsAsBroodWar)
{
    mainform().Config1Click();
    EXPECT_TRUE(child<QRadioButton>(config(), "RadioButtonAll")->isChecked());
    closeByButton();

    EXPECT_FALSE(config().isVisible());
    EXPECT_EQ(programValues(), (Texts{{"starcraftexe", ""}, {"extensions", "All"}, {"windowname", ""}}));
    EXPECT_EQ(mainform().scRegistry().WindowName, kDefaultWindowName);
    mainform().Config1Click();
    EXPECT_EQ(editText("EditWindowName"), QStringLiteral("Brood war"));
}

TEST_F(ConfigWindowTest, TheStoredMapTypeChecksItsButtonAndIsSavedBackAsOneOfThree)
{
    struct Case {
        const char* stored;
        const char* checked;
        const char* saved;
    };
    const Case cases[] = {
        {"Broodwar", "RadioButtonBroodwar", "Broodwar"},
        {"Starcraft", "RadioButtonstarcraft", "Starcraft"},
        {"broodwar", "RadioButtonAll", "All"}, // compared exactly
        {"Scx", "RadioButtonAll", "All"},
        {"", "RadioButtonAll", "All"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Texts that are not UTF-8 are written back byte for byte.
        storeSettings("/games/Star\xe9.exe", c.stored, "Caf\xe9");
        mainform().Config1Click();
        EXPECT_TRUE(child<QRadioButton>(config(), c.checked)->isChecked());
        closeByButton();
        EXPECT_EQ(programValues(), (Texts{{"starcraftexe", "/games/Star\xe9.exe"},
                                          {"extensions", c.saved},
                                          {"windowname", "Caf\xe9"}}));
    }
}

TEST_F(ConfigWindowTest, ShowingLoadsOnlyWhenTheWindowWasHidden)
{
    storeSettings("/games/StarCraft.exe", "Broodwar", "Brood war");
    mainform().Config1Click();
    edit("EditWindowName")->setText(QStringLiteral("typed"));
    mainform().Config1Click();
    EXPECT_EQ(editText("EditWindowName"), QStringLiteral("typed")) << "brought to the front, not reloaded";

    config().hide();
    mainform().Config1Click();
    EXPECT_EQ(editText("EditWindowName"), QStringLiteral("Brood war"));
    EXPECT_EQ(editText("EditStacraftFile"), QStringLiteral("/games/StarCraft.exe"));
    EXPECT_EQ(editText("EditScDir"), QString::fromStdString(game.path()));
}

TEST_F(ConfigWindowTest, AFailedLoadOnShowKeepsTheEditsAndStillShowsTheWindow)
{
    storeSettings("/games/StarCraft.exe", "Starcraft", "Brood war");
    mainform().Config1Click();
    config().hide();
    store.keys[programKey()]["extensions"].isText = false;

    mainform().Config1Click();

    EXPECT_TRUE(config().isVisible());
    EXPECT_EQ(dialogs.shown.back(), (FakeDialogs::Shown{"error", "Invalid data type for 'Extensions'"}));
    EXPECT_TRUE(child<QRadioButton>(config(), "RadioButtonstarcraft")->isChecked());
}

TEST_F(ConfigWindowTest, WhenTheSaveFailsTheWindowStaysOpenWithTheErrorShown)
{
    mainform().Config1Click();
    store.failingWrites = {"StarcraftExe"};
    closeByButton();
    EXPECT_TRUE(config().isVisible());
    EXPECT_EQ(dialogs.shown,
              (std::vector<FakeDialogs::Shown>{{"error", "Failed to set data for 'StarcraftExe'"}}));
    EXPECT_FALSE(store.keys.count(programKey()) && store.keys[programKey()].count("starcraftexe"));

    store.failingWrites.clear();
    EXPECT_TRUE(config().close()) << "the window's own close box saves the same way";
    EXPECT_FALSE(config().isVisible());
    EXPECT_EQ(stored(programKey(), "extensions"), "All");
}

// A settings file cut short: each close's box names it and says why, it is never written, and the window
// does not keep the player in: the same failure at the next close lets it close.
TEST_F(ConfigWindowTest, AnUnreadableSettingsFileIsNamedByTheCloseBoxAndNeverWritten)
{
    TempDir settings;
    WineRegistryStore files(settings.path());
    files.openKey(StoreRoot::LocalMachine, kGameKey, true)->writeString("Installpath", game.path());
    const std::string userFile = settings / "user.reg";
    const std::string cut =
        "WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 1\n\"Starc";
    std::ofstream(userFile, std::ios::binary) << cut;
    ProgramWindows onFiles = buildProgramWindows(
        AppServices{services, files, gameLocator, archives, programCore(files, dialogs, services)});
    onFiles.main->show();
    onFiles.main->Config1Click();
    ASSERT_TRUE(onFiles.config().isVisible());

    QTest::mouseClick(child<QAbstractButton>(onFiles.config(), "SpeedButton2"), Qt::LeftButton);
    const std::string box = "Failed to set data for 'StarcraftExe'\n\nThe settings file " + userFile +
                            " cannot be read: line 4 is not understood. Nothing is saved into it until it is "
                            "mended.";
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{"error", box}}));
    EXPECT_TRUE(onFiles.config().isVisible())
        << "the first failure keeps the window, with what was not saved";

    QTest::mouseClick(child<QAbstractButton>(onFiles.config(), "SpeedButton2"), Qt::LeftButton);
    EXPECT_FALSE(onFiles.config().isVisible()) << "told once, the player may close it";
    EXPECT_EQ(dialogs.shown.size(), 1u);
    std::ifstream stored(userFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), cut);

    onFiles.main->Config1Click();
    child<QLineEdit>(onFiles.config(), "EditWindowName")->setText(QStringLiteral("Chat"));
    QTest::mouseClick(child<QAbstractButton>(onFiles.config(), "SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.size(), 2u) << "shown again, the window says it again";
    EXPECT_TRUE(onFiles.config().isVisible());
}

TEST_F(ConfigWindowTest, ADoubleClickNotASingleOnePutsTheDefaultTitle)
{
    storeSettings("/games/StarCraft.exe", "All", "Warcraft");
    mainform().Config1Click();
    QLineEdit* title = edit("EditWindowName");
    EXPECT_EQ(title->toolTip(), QStringLiteral("Dbl click me for default value!"));
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(title->text(), QStringLiteral("Warcraft"));
    QTest::mouseDClick(title, Qt::LeftButton);
    EXPECT_EQ(title->text(), QStringLiteral("Brood War"));
}

TEST_F(ConfigWindowTest, TheProgramEditFollowsEachSelectionEvenWhenTheDialogIsCancelled)
{
    std::ofstream(game / "one.exe") << "exe";
    std::ofstream(game / "two.exe") << "exe";
    mainform().Config1Click();
    whileDialogOpen(config(), "OpenDialog1", [&](QFileDialog& dialog) {
        DialogHands hands(dialog);
        hands.typePath(QString::fromStdString(game.path())); // enters the game folder: no selection yet
        hands.click(QStringLiteral("one.exe"));
        hands.click(QStringLiteral("two.exe"));
        hands.typePath(QString::fromStdString(game / "maps")); // entering a folder selects nothing
    });
    QTest::mouseClick(child<QPushButton>(config(), "Button1"), Qt::LeftButton);

    std::string two = game / "two.exe";
    EXPECT_EQ(editText("EditStacraftFile"), QString::fromStdString(two));
    EXPECT_FALSE(store.keys.count(programKey())) << "nothing is saved before the window closes";
    closeByButton();
    EXPECT_EQ(stored(programKey(), "starcraftexe"), two);
}

TEST_F(ConfigWindowTest, EachSelectionInTheFolderDialogRecordsTheGameFolderAtOnce)
{
    std::string newGame = game / "other";
    std::filesystem::create_directories(newGame + "/maps");
    std::ofstream(newGame + "/StarCraft.exe") << "exe";
    mainform().Config1Click();
    std::vector<std::string> recorded;
    whileDialogOpen(config(), "OpenDialog2", [&](QFileDialog& dialog) {
        DialogHands hands(dialog);
        hands.typePath(QString::fromStdString(newGame));
        recorded.push_back(stored(gameKey(), "installpath"));
        hands.click(QStringLiteral("StarCraft.exe"));
        recorded.push_back(stored(gameKey(), "installpath"));
        hands.click(QStringLiteral("maps")); // a folder gives its parent
        recorded.push_back(stored(gameKey(), "installpath"));
        hands.doubleClick(QStringLiteral("maps")); // selects the folder as it enters it, then nothing
        recorded.push_back(stored(gameKey(), "installpath"));
    });
    QTest::mouseClick(child<QPushButton>(config(), "Button2"), Qt::LeftButton);

    EXPECT_EQ(recorded, (std::vector<std::string>{game.path(), newGame, newGame, newGame}))
        << "entering a folder changes nothing";
    EXPECT_EQ(mainform().scRegistry().ScDir, newGame);
    EXPECT_EQ(editText("EditScDir"), QString::fromStdString(newGame));
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing is asked";
}

TEST_F(ConfigWindowTest, TabVisitsTheEditsTheirButtonsTheCheckedRadioTheTitleAndClose)
{
    storeSettings("/games/StarCraft.exe", "Broodwar", "Brood war");
    mainform().Config1Click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&config()));
    edit("EditStacraftFile")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Button1", "EditScDir", "Button2", "RadioButtonBroodwar",
                                                 "EditWindowName", "SpeedButton2"}));
}

TEST_F(ConfigWindowTest, ClosingTheMainWindowEndsTheProgramWithoutSavingAnOpenSettingsWindow)
{
    mainform().Config1Click();
    child<QRadioButton>(config(), "RadioButtonBroodwar")->setChecked(true);
    QTimer::singleShot(0, &mainform(), [this] { mainform().close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // a guard, should the loop not end
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(store.keys.count(programKey()), 0u) << "the settings window's choices are not saved";
}

} // namespace
} // namespace zelvane::testing
