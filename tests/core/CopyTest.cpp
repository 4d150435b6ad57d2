#include "fakes/CoreWiring.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

std::string contentOf(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CopyToCollection, AFailedDeletionKeepsTheOldCollectionSaysSoAndStillCopies)
{
    CoreWiring core;
    TempDir game;
    core.registry.ScDir = game.path();
    core.shell.deleteSucceeds = false;
    std::filesystem::create_directories(game / "maps/Zelvane");
    std::ofstream(game / "maps/(2)Valley.scm") << "fresh";
    std::ofstream(game / "maps/Zelvane/(2)Valley.scm") << "stale";
    core.procedures.CopyMapToCollection(game / "maps/(2)Valley.scm");
    EXPECT_EQ(core.shell.deleted, (std::vector<std::string>{game / "maps/Zelvane"}));
    EXPECT_EQ(contentOf(game / "maps/Zelvane/(2)Valley.scm"), "fresh");
    ASSERT_EQ(core.dialogs.shown.size(), 2u);
    EXPECT_EQ(core.dialogs.shown[0].kind, "warning");
    EXPECT_EQ(core.dialogs.shown[1].kind, "information");
}

TEST(CopyToCollection, DeleteFolderAsksTheShellOnlyForAnExistingFolder)
{
    CoreWiring core;
    TempDir dir;
    EXPECT_FALSE(core.procedures.DeleteFolder(dir / "missing"));
    EXPECT_TRUE(core.shell.deleted.empty());
    EXPECT_TRUE(core.procedures.DeleteFolder(dir.path()));
    core.shell.deleteSucceeds = false;
    EXPECT_FALSE(core.procedures.DeleteFolder(dir.path()));
}

} // namespace
} // namespace zelvane::testing
