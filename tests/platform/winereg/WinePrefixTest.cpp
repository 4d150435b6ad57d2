#include "platform/winereg/WinePrefix.h"

#include "StoreTestFiles.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// A prefix laid out as Wine lays it out: drive C: a link to drive_c, the game installed below it.
class WinePrefixTest : public ::testing::Test {
protected:
    WinePrefixTest()
    {
        fs::create_directories(prefix() + "/dosdevices");
        fs::create_directories(game());
        fs::create_symlink("../drive_c", prefix() + "/dosdevices/c:");
        fs::create_symlink("/", prefix() + "/dosdevices/z:");
    }

    std::string prefix() const { return m_temp / "prefix"; }
    std::string game() const { return prefix() + "/drive_c/Program Files (x86)/StarCraft"; }
    void writeSystemReg(const std::string& sections)
    {
        writeBytes(prefix() + "/system.reg", "WINE REGISTRY Version 2\n;; All keys relative to "
                                             "\\\\Machine\n\n#arch=win64\n" +
                                                 sections);
    }

    // Every entry below the prefix with its content, links as their targets.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(prefix())) {
            const std::string path = entry.path().string();
            entries[path] = entry.is_symlink()        ? fs::read_symlink(entry.path()).string()
                            : entry.is_regular_file() ? readBytes(path)
                                                      : "";
        }
        return entries;
    }

private:
    TempDir m_temp;
};

TEST_F(WinePrefixTest, FindsTheGameTheInstallerRecorded)
{
    const std::string key64 = "\n[Software\\\\Blizzard Entertainment\\\\Starcraft] 1797328569\n";
    const std::string keyWow =
        "\n[Software\\\\Wow6432Node\\\\Blizzard Entertainment\\\\Starcraft] 1797328569\n";
    const std::string installed = "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n";
    struct Case {
        const char* what;
        std::string sections;
        bool found;
    };
    const Case cases[] = {
        {"64-bit key", key64 + installed, true},
        {"32-bit key in a 64-bit prefix", keyWow + "#time=1dd8c7a826a302a\n" + installed, true},
        {"names and path in odd case, trailing separator",
         "\n[SOFTWARE\\\\blizzard entertainment\\\\STARCRAFT]\n"
         "\"installpath\"=\"c:\\\\PROGRAM FILES (X86)\\\\starcraft\\\\\"\n",
         true},
        {"forward slashes and an expandable text",
         key64 + "\"InstallPath\"=str(2):\"C:/Program Files (x86)/StarCraft\"\n", true},
        {"first key names a missing folder, the second the game",
         key64 + "\"InstallPath\"=\"C:\\\\Games\\\\Old\"\n" + keyWow + installed, true},
        {"missing key", "\n[Software\\\\Blizzard Entertainment\\\\Diablo]\n" + installed, false},
        {"key without the value", key64 + "\"Installdir\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n",
         false},
        {"drive without a dosdevices link",
         key64 + "\"InstallPath\"=\"D:\\\\Program Files (x86)\\\\StarCraft\"\n", false},
        {"folder that does not exist", key64 + "\"InstallPath\"=\"C:\\\\Program Files\\\\StarCraft\"\n",
         false},
        {"the executable rather than its folder",
         key64 + "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\StarCraft\\\\StarCraft.exe\"\n", false},
        {"no drive", key64 + "\"InstallPath\"=\"\\\\Program Files (x86)\\\\StarCraft\"\n", false},
        {"a number", key64 + "\"InstallPath\"=dword:00000001\n", false},
        {"a file the reader does not understand", key64 + installed + "garbage\n", false},
    };
    writeBytes(game() + "/StarCraft.exe", "MZ");
    for (const Case& c : cases) {
        writeSystemReg(c.sections);
        EXPECT_EQ(installedGameFolder(prefix()), c.found ? game() : "") << c.what;
    }
    fs::remove(prefix() + "/system.reg");
    EXPECT_EQ(installedGameFolder(prefix()), "") << "no system.reg";
    EXPECT_EQ(installedGameFolder(prefix() + "/nowhere"), "") << "no prefix";
}

TEST_F(WinePrefixTest, WindowsPathsFollowTheDriveLinksAndIgnoreCase)
{
    fs::create_directories(prefix() + "/drive_c/users/Public");
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\", prefix() + "/drive_c"},
        {"c:", prefix() + "/drive_c"},
        {"C:\\PROGRAM FILES (x86)\\starCraft", game()},
        {"C:\\\\users\\\\public\\", prefix() + "/drive_c/users/Public"},
        {"Z:\\", "/"},
        {"Z:\\" + prefix().substr(1) + "\\DRIVE_C", prefix() + "/drive_c"},
        {"C:\\users\\nobody", ""},
        {"E:\\", ""},
        {"\\\\server\\share", ""},
        {"", ""},
    };
    for (const auto& [windows, linux] : cases)
        EXPECT_EQ(linuxPathInPrefix(prefix(), windows), linux) << windows;
}

TEST_F(WinePrefixTest, StartsAtTheGameElseAtDriveCElseNowhere)
{
    writeSystemReg("\n[Software\\\\Blizzard Entertainment\\\\Starcraft]\n\"InstallPath\"=\"C:\\\\Program "
                   "Files (x86)\\\\StarCraft\"\n");
    const auto before = snapshot();
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), game());
    EXPECT_EQ(snapshot(), before) << "the prefix is only read: nothing written, no lock file";

    writeSystemReg("\n[Software\\\\Wine]\n");
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), prefix() + "/drive_c");
    EXPECT_EQ(WinePrefixLocator(prefix() + "/nowhere").startFolder(), "");
    EXPECT_EQ(WinePrefixLocator("").startFolder(), "");
}

TEST(DefaultWinePrefix, IsTheFolderWineprefixNamesElseDotWineAtHome)
{
    const char* oldPrefix = std::getenv("WINEPREFIX");
    const std::optional<std::string> saved = oldPrefix ? std::optional<std::string>(oldPrefix) : std::nullopt;
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    ::setenv("WINEPREFIX", "/games/wine", 1);
    EXPECT_EQ(defaultWinePrefix(), "/games/wine");
    ::setenv("WINEPREFIX", "relative/wine", 1);
    EXPECT_EQ(defaultWinePrefix(), std::string(home) + "/.wine") << "Wine refuses a relative one";
    ::unsetenv("WINEPREFIX");
    EXPECT_EQ(defaultWinePrefix(), std::string(home) + "/.wine");
    if (saved)
        ::setenv("WINEPREFIX", saved->c_str(), 1);
}

} // namespace
} // namespace zelvane
