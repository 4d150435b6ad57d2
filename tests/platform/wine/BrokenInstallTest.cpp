// A program installed without its reader of launchers' files: no test here loads that module.
#include "platform/wine/WineLaunch.h"
#include "platform/wine/YamlFile.h"

#include "fakes/LauncherHomes.h"
#include "fakes/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelvane {
namespace {

using ::testing::HasSubstr;
using testing::TempDir;

// It cannot tell whether a launcher owns the game's prefix, so it starts nothing there with another Wine,
// and says why; a program outside any prefix still starts.
TEST(BrokenInstall, WithoutTheLaunchersFilesAGameInAPrefixIsRefusedWithWhy)
{
    TempDir home;
    YamlFile::useModule(home / "libexec/zelvane/zelvane-yaml.so");
    const std::string game = testing::gameInPrefix(home.path(), home / "Games/starcraft") + "/StarCraft.exe";
    testing::writeText(home / ".config/lutris/games/starcraft-1.yml",
                       "game:\n  prefix: " + home / "Games/starcraft" + "\n");
    testing::writeProgram(home / "loose/Tool.exe");
    LauncherWine runners({home.path(), "", {}, {}}, [](const std::string&) { return std::string(); });

    const WineStart refused = runners.startFor(game);
    EXPECT_EQ(refused.how, WineStart::How::Refused);
    EXPECT_THAT(refused.refusal, HasSubstr("Reinstall Zelvane"));
    EXPECT_EQ(runners.startFor(home / "loose/Tool.exe").how, WineStart::How::Wine);
    EXPECT_FALSE(YamlFile::readable());
}

} // namespace
} // namespace zelvane
