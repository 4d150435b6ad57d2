/*
 * Lays out Wine prefixes in temporary folders and checks how a game folder, a documents folder and
 * a Windows path are resolved inside them. The locator tests write registry text or a product.db,
 * call startFolder and expect the game's Linux path, the prefix's drive_c when no record leads to
 * an existing folder, or an empty string when there is no prefix. One fixture has a single prefix
 * with links for C: and Z:, which its tests extend; the other makes several prefixes with chosen
 * change times, because the newest game folder decides between them.
 */
#include "platform/wine/WinePrefix.h"

#include "fakes/ProductDbBytes.h"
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
        // Creates drive_c on the way, which the c: link below points to.
        fs::create_directories(game());
        // A relative link target counts from the folder that holds the link, so this is drive_c
        // beside dosdevices.
        fs::create_symlink("../drive_c", prefix() + "/dosdevices/c:");
        fs::create_symlink("/", prefix() + "/dosdevices/z:");
    }

    // One level below the temporary folder, so a sibling such as prefix-other still lies inside it
    // and goes away with it.
    std::string prefix() const { return m_temp / "prefix"; }
    std::string game() const { return prefix() + "/drive_c/Program Files (x86)/StarCraft"; }
    // Writes the file whole, header included, so each case starts from its own sections only. The
    // doubled escapes leave two backslashes before Machine in the file.
    void writeSystemReg(const std::string& sections)
    {
        writeBytes(prefix() + "/system.reg", "WINE REGISTRY Version 2\n;; All keys relative to "
                                             "\\\\Machine\n\n#arch=win64\n" +
                                                 sections);
    }

    // Every entry below the prefix with its content, links as their targets.
    std::map<std::string, std::string> snapshot() const
    {
        // Sorted by path, so two snapshots compare equal whatever order the file system lists its
        // entries in.
        std::map<std::string, std::string> entries;
        // The iterator does not follow links to folders by default; otherwise z: would lead it
        // through the whole file system.
        for (const auto& entry : fs::recursive_directory_iterator(prefix())) {
            const std::string path = entry.path().string();
            // The link test has to come first, since is_regular_file follows a link and would
            // report on its target.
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
    // Four backslashes here are two in the file, which the registry's text format reads as one:
    // C:\Program Files (x86)\StarCraft.
    const std::string installed = "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n";
    struct Case {
        const char* what;
        std::string sections;
        bool found;
    };
    // A false case expects drive_c, not an empty string: the prefix is usable, only the game is
    // not found. In the last one the key and value are intact, yet a single line that cannot be
    // parsed discards the whole file.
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
        {"Battle.net's entry in the list of installed programs, 32-bit view",
         "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\StarCraft] 1\n"
         "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n",
         true},
        {"the same in the 64-bit view",
         "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\StarCraft] 1\n"
         "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n",
         true},
        {"the game's own key names a missing folder, the list of programs the game",
         key64 + "\"InstallPath\"=\"C:\\\\Games\\\\Old\"\n" +
             "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\StarCraft] 1\n"
             "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n",
         true},
        {"another program's entry in that list",
         "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Diablo] 1\n"
         "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\StarCraft\"\n",
         false},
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
    // The file has to exist, so that the case naming the executable fails because it is no folder
    // and not because it is missing.
    writeBytes(game() + "/StarCraft.exe", "MZ");
    for (const Case& c : cases) {
        writeSystemReg(c.sections);
        EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), c.found ? game() : prefix() + "/drive_c")
            << c.what;
    }
    fs::remove(prefix() + "/system.reg");
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), prefix() + "/drive_c") << "no system.reg";
}

// Battle.net's record comes first: it installs and updates the later edition, while the registry may still
// name an older install in the same prefix.
TEST_F(WinePrefixTest, FindsTheGameBattleNetRecordedBeforeTheRegistrysRecord)
{
    // This folder exists, so the registry's record is a usable answer whenever Battle.net's is
    // not.
    const std::string older = prefix() + "/drive_c/Games/StarCraft";
    fs::create_directories(older);
    const std::string olderKey = "\n[Software\\\\Blizzard Entertainment\\\\Starcraft] 1\n"
                                 "\"InstallPath\"=\"C:\\\\Games\\\\StarCraft\"\n";
    const std::string recorded = "C:/Program Files (x86)/StarCraft";
    struct Case {
        const char* what;
        std::string productDb;
        const char* agentFolder;
        std::string found;
    };
    // Where the expected folder is older, the record was unusable and the search went on to the
    // registry. The cut case keeps 20 bytes, too few for the 32 characters of the path alone.
    const Case cases[] = {
        {"Battle.net's record", testing::productDbBytes({{"agent", "agent", "C:/x"}, {"s1", "s1", recorded}}),
         "ProgramData/Battle.net/Agent", game()},
        {"the folders in another case",
         testing::productDbBytes({{"s1", "s1", "c:/program files (x86)/starcraft/"}}),
         "programdata/battle.net/AGENT", game()},
        {"a record of another game only", testing::productDbBytes({{"s2", "s2", recorded}}),
         "ProgramData/Battle.net/Agent", older},
        {"a record naming a missing folder", testing::productDbBytes({{"s1", "s1", "C:/Gone"}}),
         "ProgramData/Battle.net/Agent", older},
        {"a record cut short", testing::productDbBytes({{"s1", "s1", recorded}}).substr(0, 20),
         "ProgramData/Battle.net/Agent", older},
    };
    // Written once: the registry says the same in each case, and only product.db changes.
    writeSystemReg(olderKey);
    for (const Case& c : cases) {
        fs::remove_all(prefix() + "/drive_c/ProgramData");
        fs::create_directories(prefix() + "/drive_c/" + c.agentFolder);
        testing::writeBytes(prefix() + "/drive_c/" + c.agentFolder + "/product.db", c.productDb);
        EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), c.found) << c.what;
    }
}

TEST_F(WinePrefixTest, DocumentsAreTheShellsPersonalFolderThroughWinesLinks)
{
    // A folder outside the prefix, as when Wine links Documents to the one in the player's home.
    testing::TempDir player;
    fs::create_directories(prefix() + "/drive_c/users/bob");
    fs::create_directory_symlink(player.path(), prefix() + "/drive_c/users/bob/Documents");
    fs::create_directories(prefix() + "/drive_c/users/steamuser/Documents");
    const auto userReg = [](const std::string& values) {
        return "WINE REGISTRY Version 2\n;; All keys relative to "
               "\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n"
               "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n"
               "#time=1d9f0c2b3a4e5f6\n" +
               values;
    };
    // Expected paths stay in their form below the prefix, even where Documents is a link. A
    // missing folder, a missing Personal value and an unreadable file all give an empty string.
    const std::pair<std::string, std::string> cases[] = {
        {userReg("\"Personal\"=\"C:\\\\users\\\\bob\\\\Documents\"\n"),
         prefix() + "/drive_c/users/bob/Documents"},
        {userReg("\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n"),
         prefix() + "/drive_c/users/steamuser/Documents"},
        {userReg("\"Personal\"=\"C:\\\\users\\\\gone\\\\Documents\"\n"), ""},
        {userReg("\"My Music\"=\"C:\\\\users\\\\bob\\\\Music\"\n"), ""},
        {"not a registry\n", ""},
    };
    for (const auto& [content, documents] : cases) {
        writeBytes(prefix() + "/user.reg", content);
        EXPECT_EQ(documentsFolderOf(prefix()), documents) << content;
    }
    // The loop ended with text that is no registry, so the first case's content is put back.
    writeBytes(prefix() + "/user.reg", cases[0].first);
    // The texts of the two paths differ; equivalent follows the link and compares the folders
    // themselves.
    EXPECT_TRUE(fs::equivalent(documentsFolderOf(prefix()), player.path()))
        << "Wine's link to the player's own";
    fs::remove(prefix() + "/user.reg");
    EXPECT_EQ(documentsFolderOf(prefix()), "") << "no user.reg";
}

TEST_F(WinePrefixTest, AGameOnADriveOfItsOwnIsHeldByThePrefixWithThatDrive)
{
    testing::TempDir disk;
    fs::create_directories(disk / "Games/StarCraft");
    // Has e: alone, linked to the disk's Games folder, and no z: of its own.
    const std::string other = prefix() + "-other";
    fs::create_directories(other + "/dosdevices");
    fs::create_directory_symlink(disk / "Games", other + "/dosdevices/e:");
    // The first prefix reaches the folder through z:, but a link to / covers everything and so
    // must not decide.
    EXPECT_EQ(prefixWithDriveHolding({prefix(), other}, disk / "Games/StarCraft"), other);
    // Now both prefixes have a drive above the game: d: at the disk's root and e: at Games. The
    // deeper target wins although its prefix comes second in the list.
    fs::create_directory_symlink(disk.path(), prefix() + "/dosdevices/d:");
    EXPECT_EQ(prefixWithDriveHolding({prefix(), other}, disk / "Games/StarCraft"), other)
        << "the nearer drive";
    // Only d: lies above this path, and the folder itself does not exist, so the answer rests on
    // the path.
    EXPECT_EQ(prefixWithDriveHolding({prefix(), other}, disk / "Other"), prefix());
    // The path begins with the same characters as the disk's but names a different folder, as
    // /a/disk2 does beside /a/disk. Comparing plain text would wrongly match d:.
    EXPECT_EQ(prefixWithDriveHolding({prefix(), other}, disk.path() + "2/Games"), "") << "only Z:, / for all";
}

TEST_F(WinePrefixTest, WindowsPathsFollowTheDriveLinksAndIgnoreCase)
{
    fs::create_directories(prefix() + "/drive_c/users/Public");
    // Covers a bare drive letter, doubled and trailing separators, and names in another case,
    // whose result carries the spelling on disk. For Z: the leading slash of the prefix is
    // dropped, as the drive already stands for /. A missing folder, a drive without a link, a
    // network share and empty text give an empty string.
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
    // Taken after the registry is written and before the locator runs, so that any difference
    // comes from the lookup.
    const auto before = snapshot();
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), game());
    EXPECT_EQ(snapshot(), before) << "the prefix is only read: nothing written, no lock file";

    // A readable registry without the game's key leads to drive_c, whereas a prefix that does not
    // exist or has an empty path leads nowhere.
    writeSystemReg("\n[Software\\\\Wine]\n");
    EXPECT_EQ(WinePrefixLocator(prefix()).startFolder(), prefix() + "/drive_c");
    EXPECT_EQ(WinePrefixLocator(prefix() + "/nowhere").startFolder(), "");
    EXPECT_EQ(WinePrefixLocator("").startFolder(), "");
}

TEST(WineHomeTest, WinesOwnPrefixesAreTheFolderWineprefixNamesThenDotWine)
{
    using Prefixes = std::vector<std::string>;
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ((WineHome{"/home/ann", "/games/wine", {}, {}}.ownPrefixes()),
              (Prefixes{"/games/wine", "/home/ann/.wine"}));
    EXPECT_EQ((WineHome{"/home/ann", "relative/wine", {}, {}}.ownPrefixes()), Prefixes{"/home/ann/.wine"})
        << "Wine refuses a relative one";
    EXPECT_EQ((WineHome{"/home/ann", "", {}, {}}.ownPrefixes()), Prefixes{"/home/ann/.wine"});
    // Without a home there is no .wine to name either, so the list is empty rather than holding a
    // path from the root.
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
        // Comes last, because creating anything in the folder afterwards would change its time
        // again.
        setChanged(prefix + "/drive_c/" + gameFolder, changed);
        return prefix;
    }
    static void setChanged(const std::string& path, int seconds)
    {
        // Set once and shared by later calls, so equal seconds give exactly equal times; reading
        // the clock on each call would break the ties. Going back 100 hours keeps the times used
        // here in the past.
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
    // A drive_c without a registry or a game: good enough as the fallback, never as a find.
    fs::create_directories(path("empty/drive_c"));
    const std::string noPrefix = path("missing");
    struct Case {
        const char* what;
        std::vector<std::string> prefixes;
        std::string found;
    };
    // The times are 10 for older and 20 for both newer and tie. So newer beats older from either
    // position, while between newer and tie the one listed first wins. Missing and empty paths are
    // passed over.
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
    // The oldest game of all and last in the list below, so it can win only if the prefixes before
    // it are really passed over.
    const std::string good = prefixWithGame("good", "StarCraft", 10);
    const std::string folderReg = prefixWithGame("folder", "StarCraft", 20);
    fs::remove(folderReg + "/system.reg");
    fs::create_directory(folderReg + "/system.reg");
    const std::string pipeReg = prefixWithGame("pipe", "StarCraft", 30);
    fs::remove(pipeReg + "/system.reg");
    ASSERT_EQ(::mkfifo((pipeReg + "/system.reg").c_str(), 0600), 0);
    const std::string brokenDrive = prefixWithGame("broken", "StarCraft", 40);
    // The registry still reads well and the game is still in drive_c, but C: now leads to a folder
    // that does not exist.
    fs::remove(brokenDrive + "/dosdevices/c:");
    fs::create_symlink("../gone", brokenDrive + "/dosdevices/c:");
    const std::string lockedReg = prefixWithGame("locked", "StarCraft", 50);
    fs::permissions(lockedReg + "/system.reg", fs::perms::none);
    // Root is not held back by permission bits. The locked prefix is then readable and, with the
    // latest time, 50, becomes the right answer in place of good.
    const bool rootReadsAnyway = ::access((lockedReg + "/system.reg").c_str(), R_OK) == 0;

    // Opening a named pipe for reading waits for a writer, so a lookup that did not check the file
    // type first would hang here instead of failing.
    const std::string found =
        WinePrefixLocator([&] {
            return std::vector<std::string>{folderReg, pipeReg, brokenDrive, lockedReg, good};
        }).startFolder();
    EXPECT_EQ(found, (rootReadsAnyway ? lockedReg : good) + "/drive_c/StarCraft");
}

} // namespace
} // namespace zelvane
