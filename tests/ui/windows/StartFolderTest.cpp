#include "WindowsFixture.h"

#include "fakes/LauncherHomes.h"
#include "fakes/YamlModule.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;

// The file dialogs that ask for the game while they know nothing start where the user's Wine prefix has
// it; what they return is untouched.
class StartFolderTest : public WindowsFixture {
protected:
    enum class Prefix { WithGame, Empty, None };

    std::string prefix() const { return wineHome / "prefix"; }
    std::string installed() const { return prefix() + "/drive_c/Program Files (x86)/StarCraft"; }

    void makePrefix(Prefix kind)
    {
        if (kind == Prefix::None)
            return;
        fs::create_directories(prefix() + "/dosdevices");
        fs::create_directories(prefix() + "/drive_c/Program Files (x86)/Starcraft");
        fs::create_symlink("../drive_c", prefix() + "/dosdevices/c:");
        std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n";
        if (kind == Prefix::WithGame)
            reg += "\n[Software\\\\Wow6432Node\\\\Blizzard Entertainment\\\\Starcraft] 1797328569\n"
                   "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n";
        std::ofstream(prefix() + "/system.reg") << reg;
    }

    std::string expected(Prefix kind) const
    {
        switch (kind) {
        case Prefix::WithGame:
            return prefix() + "/drive_c/Program Files (x86)/Starcraft"; // as the disk spells it
        case Prefix::Empty:
            return prefix() + "/drive_c";
        case Prefix::None:
            break;
        }
        return QDir::currentPath().toStdString();
    }

    // Records the folder of the next file dialog `name` that opens, then cancels it.
    void recordFolderOf(const char* name, std::string& folder)
    {
        QTimer::singleShot(0, qApp, [name, &folder] {
            QFileDialog* dialog = modalDialogNamed(name);
            if (!dialog)
                return;
            folder = dialog->directory().absolutePath().toStdString();
            dialog->reject();
        });
    }

    // Starts as on a first run, answers Yes to the question for the game, and returns the folder its
    // dialog opened at, and the window.
    std::string firstRunsFolder(std::unique_ptr<Tmainform>& window)
    {
        store.keys.clear();
        dialogs.answers = {true};
        std::string folder;
        recordFolderOf("OpenDialog1", folder);
        window = std::make_unique<Tmainform>(services);
        window->show();
        return folder;
    }
};

TEST_F(StartFolderTest, TheGameQuestionsDialogStartsAtTheGameInThePrefix)
{
    for (Prefix kind : {Prefix::WithGame, Prefix::Empty, Prefix::None}) {
        fs::remove_all(prefix());
        makePrefix(kind);
        std::unique_ptr<Tmainform> window;
        EXPECT_EQ(firstRunsFolder(window), expected(kind)) << static_cast<int>(kind);
        EXPECT_EQ(window->scRegistry().ScDir, "") << "a cancelled dialog still returns its preset \"*.exe\"";
        EXPECT_EQ(window->executableDialogFileName(), "*.exe");
    }
}

// The first run's question for the game opens at the game wherever today's launchers keep it.
TEST_F(StartFolderTest, TheGameQuestionsDialogStartsAtTheGameInEachLaunchersLayout)
{
    for (const LauncherLayout& layout : kLauncherLayouts) {
        TempDir home;
        TempDir elsewhere;
        // With XDG_DATA_HOME set, as the launchers honour it.
        const std::string installedGame = layout.make(home.path(), elsewhere.path(), home / "data");
        launcherHome = WineHome{home.path(), "", {}, home / "data"};
        std::unique_ptr<Tmainform> window;
        EXPECT_EQ(firstRunsFolder(window), installedGame) << layout.name;
    }
}

TEST_F(StartFolderTest, TheSettingsDialogsStartAtTheGameUntilAPathIsConfirmed)
{
    for (Prefix kind : {Prefix::WithGame, Prefix::Empty, Prefix::None}) {
        fs::remove_all(prefix());
        makePrefix(kind);
        mainform().Config1Click();
        for (const char* button : {"Button1", "Button2"}) {
            std::string folder;
            recordFolderOf(button == std::string("Button1") ? "OpenDialog1" : "OpenDialog2", folder);
            QTest::mouseClick(child<QPushButton>(config(), button), Qt::LeftButton);
            EXPECT_EQ(folder, expected(kind)) << button << " " << static_cast<int>(kind);
        }
    }
    EXPECT_EQ(stored(gameKey(), "installpath"), game.path()) << "opening and cancelling chose nothing";

    // Once the user has confirmed a file, the dialog goes back to it.
    const std::string chosen = game / "maps/(2)Valley.scm";
    QTimer::singleShot(0, qApp, [chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(chosen));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(child<QPushButton>(config(), "Button1"), Qt::LeftButton);
    std::string folder;
    recordFolderOf("OpenDialog1", folder);
    QTest::mouseClick(child<QPushButton>(config(), "Button1"), Qt::LeftButton);
    EXPECT_EQ(folder, game / "maps");
}

} // namespace
} // namespace zelvane::testing
