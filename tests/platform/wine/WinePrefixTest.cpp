#include "platform/wine/WinePrefix.h"

#include "fakes/TempDir.h"
#include "platform/winereg/StoreTestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
        EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), c.found ? game() : prefix() + "/drive_c")
            << c.what;
    }
    fs::remove(prefix() + "/system.reg");
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), prefix() + "/drive_c") << "no system.reg";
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

TEST(WineHomeTest, WinesOwnPrefixesAreTheFolderWineprefixNamesThenDotWine)
{
    using Prefixes = std::vector<std::string>;
    EXPECT_EQ((WineHome{"/home/ann", "/games/wine", {}, {}}.ownPrefixes()),
              (Prefixes{"/games/wine", "/home/ann/.wine"}));
    EXPECT_EQ((WineHome{"/home/ann", "relative/wine", {}, {}}.ownPrefixes()), Prefixes{"/home/ann/.wine"})
        << "Wine refuses a relative one";
    EXPECT_EQ((WineHome{"/home/ann", "", {}, {}}.ownPrefixes()), Prefixes{"/home/ann/.wine"});
    EXPECT_EQ((WineHome{"", "", {}, {}}.ownPrefixes()), Prefixes{});
}

// Several prefixes, as launchers leave them: the game folder changed last wins, whatever the order.
class SeveralPrefixesTest : public ::testing::Test {
protected:
    // A prefix whose registry names the game in `gameFolder` below its drive_c, changed at `changed`.
    std::string prefixWithGame(const std::string& name, const std::string& gameFolder, int changed)
    {
        std::string prefix = m_temp / name;
        fs::create_directories(prefix + "/drive_c/" + gameFolder);
        fs::create_directories(prefix + "/dosdevices");
        fs::create_symlink("../drive_c", prefix + "/dosdevices/c:");
        writeBytes(prefix + "/system.reg",
                   "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n[Software\\\\Blizzard "
                   "Entertainment\\\\Starcraft]\n"
                   "\"InstallPath\"=\"C:\\\\" +
                       gameFolder + "\"\n");
        setChanged(prefix + "/drive_c/" + gameFolder, changed);
        return prefix;
    }
    static void setChanged(const std::string& path, int seconds)
    {
        static const fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(100);
        fs::last_write_time(path, base + std::chrono::seconds(seconds));
    }
    std::string path(const std::string& rel) const { return m_temp / rel; }

    TempDir m_temp;
};

TEST_F(SeveralPrefixesTest, TheGameChangedLastWinsAndEqualTimesGoByOrder)
{
    const std::string older = prefixWithGame("older", "StarCraft", 10);
    const std::string newer = prefixWithGame("newer", "Games/StarCraft", 20);
    const std::string tie = prefixWithGame("tie", "StarCraft", 20);
    fs::create_directories(path("empty/drive_c"));
    const std::string noPrefix = path("missing");
    struct Case {
        const char* what;
        std::vector<std::string> prefixes;
        std::string found;
    };
    const Case cases[] = {
        {"the newer game after the older", {older, newer}, newer + "/drive_c/Games/StarCraft"},
        {"the newer game before the older", {newer, older}, newer + "/drive_c/Games/StarCraft"},
        {"equal times: the first", {tie, newer, older}, tie + "/drive_c/StarCraft"},
        {"equal times, other order", {noPrefix, newer, tie}, newer + "/drive_c/Games/StarCraft"},
        {"no game: the first drive_c", {noPrefix, path("empty")}, path("empty/drive_c")},
        {"nothing at all", {noPrefix, ""}, ""},
        {"no prefixes", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinePrefixLocator([&] { return c.prefixes; }).startFolder(), c.found) << c.what;
}

// A system.reg that cannot be read (a folder, a named pipe that would block, a file root may not read
// either) and a drive link into nothing pass that prefix over.
TEST_F(SeveralPrefixesTest, PrefixesThatCannotBeReadArePassedOver)
{
    const std::string good = prefixWithGame("good", "StarCraft", 10);
    const std::string folderReg = prefixWithGame("folder", "StarCraft", 20);
    fs::remove(folderReg + "/system.reg");
    fs::create_directory(folderReg + "/system.reg");
    const std::string pipeReg = prefixWithGame("pipe", "StarCraft", 30);
    fs::remove(pipeReg + "/system.reg");
    ASSERT_EQ(::mkfifo((pipeReg + "/system.reg").c_str(), 0600), 0);
    const std::string brokenDrive = prefixWithGame("broken", "StarCraft", 40);
    fs::remove(brokenDrive + "/dosdevices/c:");
    fs::create_symlink("../gone", brokenDrive + "/dosdevices/c:");
    const std::string lockedReg = prefixWithGame("locked", "StarCraft", 50);
    fs::permissions(lockedReg + "/system.reg", fs::perms::none);
    const bool rootReadsAnyway = ::access((lockedReg + "/system.reg").c_str(), R_OK) == 0;

    const std::string found =
        WinePrefixLocator([&] {
            return std::vector<std::string>{folderReg, pipeReg, brokenDrive, lockedReg, good};
        }).startFolder();
    EXPECT_EQ(found, (rootReadsAnyway ? lockedReg : good) + "/drive_c/StarCraft");
}

} // namespace
} // namespace zelvane
