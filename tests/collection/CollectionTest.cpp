#include "core/Paths.h"
#include "fakes/CoreWiring.h"
#include "fakes/HangGuard.h"
#include "fakes/TempDir.h"
#include "fakes/TmpfsMount.h"
#include "platform/qt/QtShell.h"
#include "platform/wine/WineLaunch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The map operations on the real file system and the desktop's trash, in a private data folder.
// The desktop shell, with Windows programs on the wine of the PATH.
class DesktopShell final : public Shell {
public:
    explicit DesktopShell(Dialogs& dialogs) : m_shell(dialogs, m_wine) {}
    void open(const std::string& target) override { m_shell.open(target); }
    bool deleteFolderToTrash(const std::string& path) override { return m_shell.deleteFolderToTrash(path); }

private:
    PlainWine m_wine;
    QtShell m_shell;
};

class CollectionTest : public ::testing::Test, protected CoreWiringWith<DesktopShell> {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        registry.ScDir = home / "game";
        fs::create_directories(home / "game/maps");
        makeMap("(2)Valley.scm", "valley");
        makeMap("(4)Lost Temple.scx", "temple");
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    void makeMap(const std::string& name, const std::string& content)
    {
        std::ofstream(home / ("game/maps/" + name)) << content;
    }
    std::string collection() const { return home / "game/maps/Zelvane"; }
    std::string trashFiles() const { return home / "data/Trash/files"; }

    TempDir home;
};

TEST_F(CollectionTest, EachCopyReplacesTheWholeFolderAndTheOldOneGoesToTheTrash)
{
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");
    std::ofstream(collection() + "/user-notes.txt") << "mine";
    procedures.CopyMapToCollection(home / "game/maps/(4)Lost Temple.scx");

    EXPECT_THAT(namesIn(collection()), ElementsAre("(4)Lost Temple.scx"));
    EXPECT_THAT(namesIn(trashFiles() + "/Zelvane"), ElementsAre("(2)Valley.scm", "user-notes.txt"));
    EXPECT_EQ(dialogs.shown.back(),
              (FakeDialogs::Shown{"information", "Map(4)Lost Temple.scx was copied  to " + collection() +
                                                     "/(4)Lost Temple.scx"}));
    EXPECT_FALSE(fs::exists(fs::current_path() / "files/Zelvane")) << "nothing lands beside the program";
}

TEST_F(CollectionTest, AMissingMapsFolderIsCreated)
{
    registry.ScDir = home / "fresh-game";
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");
    EXPECT_THAT(namesIn(home / "fresh-game/maps/Zelvane"), ElementsAre("(2)Valley.scm"));
}

TEST_F(CollectionTest, ALinkedCollectionFolderLeavesItsTargetIntact)
{
    fs::create_directories(home / "elsewhere");
    std::ofstream(home / "elsewhere/precious.txt") << "keep";
    fs::create_directory_symlink(home / "elsewhere", collection());
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");
    EXPECT_THAT(namesIn(home / "elsewhere"), ElementsAre("precious.txt"));
    EXPECT_FALSE(fs::is_symlink(collection()));
    EXPECT_THAT(namesIn(collection()), ElementsAre("(2)Valley.scm"));
}

TEST_F(CollectionTest, AMapThatCannotBeCopiedLeavesTheCollectionAsItWasAndSaysWhy)
{
    struct Case {
        const char* what;
        std::string path;
        std::string reason; // with what is missing, when something is
    };
    const std::vector<Case> cases{
        {"no map (a search that found none)", "", "No map was chosen."},
        {"a map deleted since the scan", home / "game/maps/(2)Gone.scm",
         "No such file or directory. The map is no longer there: it was moved or deleted after the scan."},
        {"a file whose reads fail midway", "/proc/self/mem", "Input/output error."},
        {"a folder named like a map", home / "game/maps", "Is a directory."},
    };
    fs::create_directories(collection());
    std::ofstream(collection() + "/old.scm") << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        procedures.CopyMapToCollection(c.path);
        EXPECT_THAT(namesIn(collection()), ElementsAre("old.scm"));
        EXPECT_THAT(namesIn(home / "game/maps"),
                    ElementsAre("(2)Valley.scm", "(4)Lost Temple.scx", "Zelvane"))
            << "no copy left half-made";
        EXPECT_FALSE(fs::exists(trashFiles()));
        EXPECT_THAT(dialogs.shown, ElementsAre(FakeDialogs::Shown{
                                       "warning", "Map " + fileNamePart(c.path) + " could not be copied to " +
                                                      collection() + ": " + c.reason}));
    }
}

TEST_F(CollectionTest, ACollectionFolderThatCannotBeMadeIsSaidToBeMissing)
{
    std::ofstream(home / "not-a-folder") << "a file";
    registry.ScDir = home / "not-a-folder/game";
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Map (2)Valley.scm could not be copied to " + registry.ScDir +
                                         "/maps/Zelvane: File exists. The collection folder is missing and "
                                         "could not be made.");
}

TEST_F(CollectionTest, APickInsideTheCollectionIsCopiedBeforeTheOldCollectionGoes)
{
    fs::create_directories(home / "game/maps/Download");
    std::ofstream(home / "game/maps/Download/(4)Linked.scx") << "linked";
    struct Case {
        const char* what;
        std::string pick;
        std::string content;
    };
    for (const Case& c : {Case{"a map in the folder", collection() + "/(2)Kept.scm", "kept"},
                          Case{"a map through a link in it", collection() + "/dl/(4)Linked.scx", "linked"}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "data/Trash");
        fs::create_directories(collection());
        std::ofstream(collection() + "/(2)Kept.scm") << "kept";
        fs::create_directory_symlink("../Download", collection() + "/dl");

        procedures.CopyMapToCollection(c.pick);
        EXPECT_THAT(namesIn(collection()), ElementsAre(fileNamePart(c.pick)));
        std::ifstream copied(collection() + "/" + fileNamePart(c.pick));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), c.content);
        EXPECT_THAT(namesIn(trashFiles() + "/Zelvane"), ElementsAre("(2)Kept.scm", "dl"));
        EXPECT_EQ(dialogs.shown.back().kind, "information");
    }
}

TEST_F(CollectionTest, ANamedPipeNamedLikeAMapIsListedButFailsToCopyAtOnce)
{
    ASSERT_EQ(::mkfifo((home / "game/maps/(2)pipe.scm").c_str(), 0600), 0);
    view.filter = "2 Player maps";
    procedures.ScanMaps();
    EXPECT_THAT(view.maps, ::testing::Contains(home / "game/maps/(2)pipe.scm"));

    // A hang shows as the alarm ending the child.
    EXPECT_EQ(runGuarded([&] {
                  procedures.CopyMapToCollection(home / "game/maps/(2)pipe.scm");
                  return dialogs.shown.size() == 1 && dialogs.shown[0].kind == "warning" &&
                                 namesIn(collection()).empty()
                             ? 0
                             : 1;
              }),
              0);
}

// A maps folder and a collection folder that an earlier tool or the game's own dialogs named in another
// case are the same folders to the game: the map goes into them, and no second folder appears.
TEST_F(CollectionTest, FoldersNamedInAnotherCaseAreUsedAndNoSecondOneIsMade)
{
    fs::rename(home / "game/maps", home / "game/Maps");
    fs::create_directories(home / "game/Maps/ZELVANE");
    std::ofstream(home / "game/Maps/ZELVANE/(8)Older.scm") << "older";
    procedures.ScanMaps();
    ASSERT_THAT(view.maps, ::testing::UnorderedElementsAre(home / "game/Maps/(2)Valley.scm",
                                                           home / "game/Maps/(4)Lost Temple.scx",
                                                           home / "game/Maps/ZELVANE/(8)Older.scm"));

    procedures.CopyMapToCollection(home / "game/Maps/(2)Valley.scm");
    EXPECT_THAT(namesIn(home / "game"), ElementsAre("Maps"));
    EXPECT_THAT(namesIn(home / "game/Maps"), ElementsAre("(2)Valley.scm", "(4)Lost Temple.scx", "ZELVANE"));
    EXPECT_THAT(namesIn(home / "game/Maps/ZELVANE"), ElementsAre("(2)Valley.scm"));
    EXPECT_THAT(namesIn(trashFiles()), ElementsAre("ZELVANE"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(home / "game/Maps/ZELVANE/(2)Valley.scm"), std::string::npos);
}

// The game on a disk of its own: a small tmpfs, which a test fills, makes read-only, or gives no trash.
class CollectionOnAnotherDiskTest : public CollectionTest {
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        fs::create_directories(home / "disk");
        m_disk = std::make_unique<TmpfsMount>(home / "disk", "64k");
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->why();
        registry.ScDir = home / "disk/game";
        fs::create_directories(diskCollection());
        std::ofstream(diskCollection() + "/old.scm") << "old";
    }
    std::string diskCollection() const { return home / "disk/game/maps/Zelvane"; }

    std::unique_ptr<TmpfsMount> m_disk;
};

TEST_F(CollectionOnAnotherDiskTest, AFullOrReadOnlyDiskKeepsTheOldCollectionAndSaysWhy)
{
    makeMap("(8)Big.scx", std::string(256 * 1024, 'b'));
    procedures.CopyMapToCollection(home / "game/maps/(8)Big.scx");
    EXPECT_THAT(namesIn(diskCollection()), ElementsAre("old.scm"));
    EXPECT_THAT(namesIn(home / "disk/game/maps"), ElementsAre("Zelvane"));
    EXPECT_EQ(dialogs.shown.back().text,
              "Map (8)Big.scx could not be copied to " + diskCollection() + ": No space left on device.");

    ASSERT_TRUE(m_disk->makeReadOnly());
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");
    EXPECT_THAT(namesIn(diskCollection()), ElementsAre("old.scm"));
    EXPECT_EQ(dialogs.shown.back().text,
              "Map (2)Valley.scm could not be copied to " + diskCollection() + ": Read-only file system.");
}

TEST_F(CollectionOnAnotherDiskTest, WithoutATrashTheOldCollectionStaysBesideTheNewMap)
{
    // The disk's own trash folder cannot be made, and the home's trash is on another file system.
    std::ofstream(home / ("disk/.Trash-" + std::to_string(::getuid()))) << "not a folder";
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");

    EXPECT_THAT(namesIn(diskCollection()), ElementsAre("(2)Valley.scm", "old.scm"));
    EXPECT_THAT(dialogs.shown,
                ElementsAre(FakeDialogs::Shown{"warning", "The old collection in " + diskCollection() +
                                                              " could not be moved to the trash and was left "
                                                              "in place."},
                            FakeDialogs::Shown{"information", "Map(2)Valley.scm was copied  to " +
                                                                  diskCollection() + "/(2)Valley.scm"}));
}

TEST_F(CollectionOnAnotherDiskTest, ACollectionFolderThatIsAMountPointIsNeverEmptied)
{
    TmpfsMount inner(diskCollection(), "64k");
    ASSERT_TRUE(inner.mounted()) << inner.why();
    std::ofstream(diskCollection() + "/on-its-own-disk.scm") << "mine";
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");

    EXPECT_THAT(namesIn(diskCollection()), ElementsAre("(2)Valley.scm", "on-its-own-disk.scm"));
    EXPECT_EQ(dialogs.shown.front().kind, "warning");
    EXPECT_EQ(dialogs.shown.back().kind, "information");
}

// A disk mounted deeper inside (its name with a blank, which the mount table writes escaped) keeps the
// whole collection in place: moving the folder would carry the disk's files into the trash.
TEST_F(CollectionOnAnotherDiskTest, ACollectionWithADiskMountedInsideStaysInPlace)
{
    fs::create_directories(diskCollection() + "/my disk/deeper");
    TmpfsMount inner(diskCollection() + "/my disk/deeper", "64k");
    ASSERT_TRUE(inner.mounted()) << inner.why();
    std::ofstream(diskCollection() + "/my disk/deeper/on-its-own-disk.scm") << "mine";
    procedures.CopyMapToCollection(home / "game/maps/(2)Valley.scm");

    EXPECT_THAT(namesIn(diskCollection()), ElementsAre("(2)Valley.scm", "my disk", "old.scm"));
    EXPECT_THAT(namesIn(diskCollection() + "/my disk/deeper"), ElementsAre("on-its-own-disk.scm"));
    EXPECT_THAT(namesIn(home / "disk"), ElementsAre("game")) << "no trash was made";
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0], (FakeDialogs::Shown{"warning", "The old collection in " + diskCollection() +
                                                                   " could not be moved to the trash and was "
                                                                   "left in place."}));
    EXPECT_EQ(dialogs.shown[1].kind, "information");
}

} // namespace
} // namespace zelvane::testing
