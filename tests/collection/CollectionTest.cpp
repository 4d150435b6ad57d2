#include "fakes/CoreWiring.h"
#include "fakes/HangGuard.h"
#include "fakes/TempDir.h"
#include "platform/qt/QtShell.h"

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
class CollectionTest : public ::testing::Test, protected CoreWiringWith<QtShell> {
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

TEST_F(CollectionTest, AnEmptyPathEmptiesTheFolderAndShowsNothing)
{
    fs::create_directories(collection());
    std::ofstream(collection() + "/old.scm") << "old";
    procedures.CopyMapToCollection("");
    EXPECT_TRUE(fs::is_directory(collection()));
    EXPECT_TRUE(namesIn(collection()).empty());
    EXPECT_TRUE(dialogs.shown.empty());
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

TEST_F(CollectionTest, AFailedCopyLeavesNoPartialFileAndShowsNothing)
{
    // A regular file whose every read fails: the copy starts and breaks off.
    procedures.CopyMapToCollection("/proc/self/mem");
    EXPECT_TRUE(namesIn(collection()).empty());
    EXPECT_TRUE(dialogs.shown.empty());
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
                  return dialogs.shown.empty() && namesIn(collection()).empty() ? 0 : 1;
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

} // namespace
} // namespace zelvane::testing
