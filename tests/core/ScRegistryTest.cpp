#include "fakes/CoreWiring.h"

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

const std::string kProgram = FakeStore::id(StoreRoot::CurrentUser, kProgramKey);
const std::string kGame = FakeStore::id(StoreRoot::LocalMachine, kGameKey);
const std::string kQuestion = "Starcraft.exe path  not found want to select your starcraft executable to "
                              "retrieve the Starcraft path in order to select the maps?";

class ScRegistryTest : public ::testing::Test, protected CoreWiring {
protected:
    void TearDown() override { EXPECT_EQ(store.openHandles, 0) << "every key is released"; }
};

TEST_F(ScRegistryTest, FirstRunLeavesEveryFieldEmpty)
{
    registry.LoadSettings();
    EXPECT_EQ(registry.StarcraftExe, "");
    EXPECT_EQ(registry.Extensions, "");
    EXPECT_EQ(registry.WindowName, "");
    EXPECT_TRUE(store.keys.empty()) << "loading creates nothing";
}

TEST_F(ScRegistryTest, LoadReadsTheThreeValues)
{
    store.keys[kProgram] = {{"starcraftexe", {"/games/sc/StarCraft.exe"}},
                            {"extensions", {"Broodwar"}},
                            {"windowname", {"Brood War - Wine"}}};
    registry.LoadSettings();
    EXPECT_EQ(registry.StarcraftExe, "/games/sc/StarCraft.exe");
    EXPECT_EQ(registry.Extensions, "Broodwar");
    EXPECT_EQ(registry.WindowName, "Brood War - Wine");
}

TEST_F(ScRegistryTest, MissingWindowNameAndExtensionsGiveDefaults)
{
    store.keys[kProgram] = {{"starcraftexe", {"x"}}};
    registry.Extensions = "Starcraft";
    registry.LoadSettings();
    EXPECT_EQ(registry.Extensions, "");
    EXPECT_EQ(registry.WindowName, "Brood war");
}

TEST_F(ScRegistryTest, KeyWithoutProgramChangesNothing)
{
    store.keys[kProgram] = {{"extensions", {"Broodwar"}}, {"windowname", {"w"}}};
    registry.Extensions = "kept";
    registry.LoadSettings();
    EXPECT_EQ(registry.Extensions, "kept");
    EXPECT_EQ(registry.WindowName, "");
}

TEST_F(ScRegistryTest, ReadFailureKeepsWhatWasReadBeforeIt)
{
    store.keys[kProgram] = {
        {"starcraftexe", {"new.exe"}}, {"extensions", {"", false}}, {"windowname", {"w"}}};
    registry.WindowName = "old";
    EXPECT_THROW(
        {
            try {
                registry.LoadSettings();
            } catch (const StoreError& e) {
                EXPECT_STREQ(e.what(), "Invalid data type for 'Extensions'");
                throw;
            }
        },
        StoreError);
    EXPECT_EQ(registry.StarcraftExe, "new.exe");
    EXPECT_EQ(registry.WindowName, "old");
}

TEST_F(ScRegistryTest, SaveThenLoadGivesTheSavedTexts)
{
    registry.SaveSettings("/g/StarCraft.exe", "Starcraft", "");
    EXPECT_EQ(registry.StarcraftExe, "") << "saving leaves the record alone";
    registry.LoadSettings();
    EXPECT_EQ(registry.StarcraftExe, "/g/StarCraft.exe");
    EXPECT_EQ(registry.Extensions, "Starcraft");
    EXPECT_EQ(registry.WindowName, "Brood war");
}

TEST_F(ScRegistryTest, ARefusedWriteNamesItsValueAndSavesNothing)
{
    store.failingWrites = {"Extensions", "Windowname"};
    try {
        registry.SaveSettings("a", "b", "c");
        FAIL() << "expected a store failure";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Extensions'");
    }
    EXPECT_TRUE(store.keys[kProgram].empty());
}

TEST_F(ScRegistryTest, SaveIntoAKeyThatCannotBeOpenedNamesTheFirstValue)
{
    store.unopenable = {kProgram};
    try {
        registry.SaveSettings("a", "b", "c");
        FAIL() << "expected a store failure";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'StarcraftExe'");
    }
}

TEST_F(ScRegistryTest, InstallPathFromTheGameKeyAsksNothing)
{
    store.keys[kGame] = {{"installpath", {"/games/sc"}}};
    EXPECT_EQ(registry.GetInstallPath(), "/games/sc");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ScRegistryTest, MissingInstallPathAsksAndStoresTheExecutablesFolder)
{
    dialogs.answers = {true};
    view.dialogScript = {"/games/sc/StarCraft.exe"};
    EXPECT_EQ(registry.GetInstallPath(), "/games/sc");
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{"confirm", kQuestion}}));
    EXPECT_EQ(store.keys[kGame]["installpath"].text, "/games/sc");
}

// A program chosen in an install's program folder, or such a folder recorded before, gives the install:
// maps made beside the program stop the game from finding its data.
TEST_F(ScRegistryTest, AProgramFolderOfAnInstallGivesTheInstall)
{
    gameFolders.programFolder = "/games/sc/x86_64";
    gameFolders.install = "/games/sc";
    dialogs.answers = {true};
    view.dialogScript = {"/games/sc/x86_64/StarCraft.exe"};
    EXPECT_EQ(registry.GetInstallPath(), "/games/sc");
    EXPECT_EQ(store.keys[kGame]["installpath"].text, "/games/sc");

    store.keys[kGame] = {{"installpath", {"/games/sc/x86_64"}}};
    EXPECT_EQ(registry.GetInstallPath(), "/games/sc");
    EXPECT_EQ(store.keys[kGame]["installpath"].text, "/games/sc/x86_64") << "the record is left as it was";
    EXPECT_EQ(registry.gameFolderOfFile("/games/sc/x86_64/StarCraft.exe"), "/games/sc");
    EXPECT_EQ(registry.gameFolderOfFile("/games/sc/Maps/(2)Valley.scm"), "/games/sc/Maps");
}

TEST_F(ScRegistryTest, ExecutableInTheRootGivesTheRoot)
{
    dialogs.answers = {true};
    view.dialogScript = {"/StarCraft.exe"};
    EXPECT_EQ(registry.GetInstallPath(), "/");
}

TEST_F(ScRegistryTest, CancelledFirstDialogWritesAnEmptyInstallPathAndAsksAgainNextTime)
{
    dialogs.answers = {true, true};
    EXPECT_EQ(registry.GetInstallPath(), "");
    EXPECT_EQ(store.keys[kGame].count("installpath"), 1u);
    EXPECT_EQ(store.keys[kGame]["installpath"].text, "");
    view.dialogScript = {"", "/g/StarCraft.exe"};
    EXPECT_EQ(registry.GetInstallPath(), "/g");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(ScRegistryTest, TheDialogKeepsTheLastConfirmedName)
{
    dialogs.answers = {true, true};
    view.dialogScript = {"/first/StarCraft.exe", ""};
    EXPECT_EQ(registry.GetInstallPath(), "/first");
    store.keys[kGame]["installpath"].text = "";
    EXPECT_EQ(registry.GetInstallPath(), "/first") << "a cancel keeps the file name confirmed before";
}

TEST_F(ScRegistryTest, AnsweringNoLeavesAnEmptyGameKey)
{
    EXPECT_EQ(registry.GetInstallPath(), "");
    ASSERT_EQ(store.keys.count(kGame), 1u);
    EXPECT_TRUE(store.keys[kGame].empty());
    EXPECT_EQ(view.dialogRuns, 0);
}

TEST_F(ScRegistryTest, UnopenableGameKeyAsksEveryTimeAndStoresNothing)
{
    store.unopenable = {kGame};
    dialogs.answers = {true, false};
    view.dialogScript = {"/g/StarCraft.exe"};
    EXPECT_EQ(registry.GetInstallPath(), "/g");
    EXPECT_EQ(registry.GetInstallPath(), "");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(store.keys.count(kGame), 0u);
    registry.SetInstallPath("/elsewhere");
    EXPECT_EQ(store.keys.count(kGame), 0u);
}

TEST_F(ScRegistryTest, SetInstallPathWritesOnlyIntoAnExistingKey)
{
    registry.SetInstallPath("/g");
    EXPECT_EQ(store.keys.count(kGame), 0u);
    store.keys[kGame] = {};
    registry.SetInstallPath("/g");
    EXPECT_EQ(store.keys[kGame]["installpath"].text, "/g");
}

} // namespace
} // namespace zelvane::testing
