#include "WindowsFixture.h"

#include "fakes/LaterEditionHomes.h"

#include <QPushButton>
#include <QTest>

#include <set>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;

// The later edition, installed through Battle.net in each of the homes players have today and recorded in
// only one of its places: found, its program folder never taken for the game folder, every map the game
// lists listed, and copies made only where the game looks for maps.
class LaterEditionTest : public WindowsFixture {
protected:
    // Accepts `file` in the next file dialog `name` that opens, once the folder it opened at is recorded.
    void chooseIn(const char* name, const std::string& file, std::string& openedAt)
    {
        QTimer::singleShot(0, qApp, [name, file, &openedAt] {
            QFileDialog* dialog = modalDialogNamed(name);
            if (!dialog)
                return;
            openedAt = dialog->directory().absolutePath().toStdString();
            DialogHands hands(*dialog);
            hands.typePath(QString::fromStdString(folderOf(file)));
            hands.click(QString::fromStdString(fs::path(file).filename().string()));
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit && dialog->isVisible())
                QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    static std::string folderOf(const std::string& file) { return fs::path(file).parent_path().string(); }

    static std::vector<std::string> listed(Tmainform& window)
    {
        std::vector<std::string> maps;
        for (int i = 0; i < window.mapCount(); ++i)
            maps.push_back(window.mapAt(i));
        return maps;
    }

    // Every entry below `folder`, by its path below it.
    static std::set<std::string> entriesBelow(const std::string& folder)
    {
        std::set<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries.insert(fs::relative(entry.path(), folder).string());
        return entries;
    }
};

TEST_F(LaterEditionTest, FoundListedAndCopiedToWhereTheGameLooksInEveryHome)
{
    for (const LaterEditionHome& layout : kLaterEditionHomes) {
        for (InstallRecord record :
             {InstallRecord::ProductDb, InstallRecord::UninstallKey, InstallRecord::InstallPath}) {
            SCOPED_TRACE(std::string(layout.name) + ", recorded as " +
                         std::to_string(static_cast<int>(record)));
            TempDir home;
            const LaterEditionGame later =
                makeLaterEdition(home.path(), layout.make(home.path()), layout, record);
            launcherHome = WineHome{home.path(), "", {}, {}};
            store.keys.clear();
            dialogs.answers = {true, true};

            // The first run's question: the dialog opens at the install, and its program gives the install.
            std::string openedAt;
            chooseIn("OpenDialog1", later.install + "/x86_64/StarCraft.exe", openedAt);
            ProgramWindows program = buildProgramWindows(services);
            program.main->show();
            EXPECT_EQ(openedAt, later.install);
            EXPECT_EQ(stored(gameKey(), "installpath"), later.install);
            EXPECT_EQ(program.main->scRegistry().ScDir, later.install);

            // The settings window's folder dialog opens there too, and gives the install for its programs.
            program.main->Config1Click();
            chooseIn("OpenDialog2", later.install + "/x86/StarCraft.exe", openedAt);
            QTest::mouseClick(child<QPushButton>(program.config(), "Button2"), Qt::LeftButton);
            EXPECT_EQ(openedAt, later.install);
            EXPECT_EQ(stored(gameKey(), "installpath"), later.install);
            EXPECT_EQ(program.main->scRegistry().ScDir, later.install);
            program.config().close();

            const std::vector<std::string> everyMap{
                later.install + "/Maps/(2)Shipped.scm", later.documents + "/StarCraft/Maps/(4)Own.scx",
                later.documents + "/StarCraft/Maps/Download/(2)Downloaded.scm"};
            program.main->SpeedButtonSearchMapClick();
            EXPECT_EQ(listed(*program.main), everyMap) << "Search Map's scan";
            program.search().close();
            program.main->ScanMapsClick();
            EXPECT_EQ(listed(*program.main), everyMap);

            random.script = {2};
            program.main->SpeedButtonSelectMapClick();
            EXPECT_EQ(entriesBelow(later.install + "/Maps/Zelvane"),
                      (std::set<std::string>{"(2)Downloaded.scm"}));
            EXPECT_EQ(entriesBelow(later.install + "/x86_64"), (std::set<std::string>{"StarCraft.exe"}));
            EXPECT_EQ(entriesBelow(later.install + "/x86"), (std::set<std::string>{"StarCraft.exe"}));
            dialogs.shown.clear();
        }
    }
}

} // namespace
} // namespace zelvane::testing
