/*
 * Builds throwaway home folders in the layouts of several game launchers and checks which Wine
 * prefixes are collected from them, in which order and under whose name. The tests put prefixes,
 * links and launcher files on a real temporary file system, then pass the home's path to
 * winePrefixesOf or launcherPrefixFor, or wrap the list in a WinePrefixLocator. The layout has to
 * be complete before such a call. Prefixes outside the home sit in a second temporary folder,
 * within reach only through a path that is handed in or written in a launcher's file.
 */
#include "platform/wine/LauncherPrefixes.h"

#include "fakes/FakeWinePrefix.h"
#include "fakes/TempDir.h"
#include "fakes/YamlModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using testing::makeWinePrefix;
using testing::TempDir;

// A home folder laid out as the launchers lay it out.
class LauncherHome : public ::testing::Test {
protected:
    std::string home() const { return m_home.path(); }
    std::string at(const std::string& rel) const { return m_home / rel; }
    void write(const std::string& rel, const std::string& content) const
    {
        // An output stream creates no folders, so the parents have to come first.
        fs::create_directories(fs::path(at(rel)).parent_path());
        std::ofstream(at(rel)) << content;
    }
    // By default the second field of the home description stays empty; a path given there is
    // expected at the head of the list.
    std::vector<std::string> prefixes(const std::string& winePrefix = {}) const
    {
        return winePrefixesOf({home(), winePrefix, {}, {}});
    }
    std::string gameFound() const
    {
        return WinePrefixLocator([this] { return prefixes(); }).startFolder();
    }

private:
    TempDir m_home;
};

TEST_F(LauncherHome, PrefixesComeInTheLaunchersOrderEachOnce)
{
    TempDir elsewhere;
    // lutris-b is made before lutris-a, yet the list expects a before b, so creation order cannot
    // pass for the right order. Games/.hidden is a prefix too and must be left out.
    for (const char* rel : {".wine", "Games/lutris-b", "Games/lutris-a", ".local/share/bottles/bottles/b",
                            ".var/app/com.usebottles.bottles/data/bottles/bottles/f",
                            ".local/share/Steam/steamapps/compatdata/220/pfx", ".PlayOnLinux/wineprefix/p",
                            "Games/Heroic/Prefixes/h", "Games/Heroic/Prefixes/default/d", "Games/.hidden"})
        makeWinePrefix(at(rel));
    fs::create_directories(at(".local/share/Steam/steamapps/compatdata/440")); // Proton has not run it yet
    fs::create_directory(at(".steam"));
    // Steam's folder can now be reached by two paths. App 220 is expected once, under
    // .steam/steam, so its second path must be recognised as the same folder.
    fs::create_directory_symlink(at(".local/share/Steam"), at(".steam/steam")); // as Steam links it
    fs::create_directory_symlink(at("nowhere"), at("Games/broken"));
    makeWinePrefix(elsewhere / "env");
    makeWinePrefix(elsewhere / "game-prefix");
    makeWinePrefix(elsewhere / "wine-prefix");
    write(".config/lutris/games/a.yml",
          "game:\n  prefix: " + elsewhere / "game-prefix" + "\nwine:\n  version: x\n");
    write(".config/lutris/games/b.yml", "wine:\n  prefix: " + elsewhere / "wine-prefix" + "\n");
    // The scan of ~/Games already yields this prefix: the tilde has to be expanded for the two to
    // match and be listed once.
    write(".config/lutris/games/c.yml", "game:\n  prefix: ~/Games/lutris-a\n");
    write(".config/lutris/games/d.yml", "game:\n  prefix: relative/prefix\n");
    // Broken YAML here and a list instead of a map in the next file may cost only those files; the
    // Flatpak prefix below must still be found.
    write(".config/lutris/games/e.yml", "game: [unclosed\n");
    write(".config/lutris/games/f.yml", "- just\n- a list\n");
    ASSERT_EQ(::mkfifo(at(".config/lutris/games/g.yml").c_str(), 0600), 0); // would block a plain read
    write(".local/share/lutris/games/ignored-1.yml", "game:\n  prefix: " + elsewhere / "ignored" + "\n");
    makeWinePrefix(elsewhere / "ignored"); // the data folder's games count only without ~/.config/lutris
    makeWinePrefix(elsewhere / "flatpak-lutris");
    write(".var/app/net.lutris.Lutris/data/lutris/games/f-1.yml",
          "game:\n  prefix: " + elsewhere / "flatpak-lutris" + "\n");
    makeWinePrefix(elsewhere / "placed");
    // The bottle's own folder holds only this file; the list expects the folder that Path names
    // instead.
    write(".local/share/bottles/bottles/placed/placeholder.yml", "Path: " + elsewhere / "placed" + "\n");
    makeWinePrefix(elsewhere / "moved/m");
    // This names a folder of bottles rather than a bottle, so its child m is what gets listed.
    write(".local/share/bottles/data.yml", "custom_bottles_path: " + elsewhere / "moved" + "\n");
    makeWinePrefix(elsewhere / "library/steamapps/compatdata/7/pfx");
    write(".local/share/Steam/steamapps/libraryfolders.vdf",
          "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + elsewhere / "library" + "\"\n\t}\n}\n");
    makeWinePrefix(at("snap/steam/common/.local/share/Steam/steamapps/compatdata/9/pfx"));
    // The prefix sits in pfx while game.json names the folder above it; both are expected, pfx
    // first.
    makeWinePrefix(elsewhere / "heroic/pfx");
    write(".config/heroic/GamesConfig/game.json",
          "{\"game\": {\"winePrefix\": \"" + elsewhere / "heroic" + "\"}}");

    // Whole vectors are compared, so an extra, missing, repeated or swapped prefix fails the test.
    // Below Heroic's Prefixes the direct children default and h come before the nested default/d.
    const std::vector<std::string> expected{
        elsewhere / "env",
        at(".wine"),
        at("Games/Heroic"), // a folder of ~/Games, whatever it holds
        at("Games/lutris-a"),
        at("Games/lutris-b"),
        elsewhere / "game-prefix",
        elsewhere / "wine-prefix",
        elsewhere / "flatpak-lutris",
        at(".local/share/bottles/bottles/b"),
        elsewhere / "placed",
        elsewhere / "moved/m",
        at(".var/app/com.usebottles.bottles/data/bottles/bottles/f"),
        at(".steam/steam/steamapps/compatdata/220/pfx"),
        elsewhere / "library/steamapps/compatdata/7/pfx",
        at("snap/steam/common/.local/share/Steam/steamapps/compatdata/9/pfx"),
        at(".PlayOnLinux/wineprefix/p"),
        elsewhere / "heroic/pfx",
        elsewhere / "heroic",
        at("Games/Heroic/Prefixes/default"),
        at("Games/Heroic/Prefixes/h"),
        at("Games/Heroic/Prefixes/default/d"),
    };
    EXPECT_EQ(prefixes(elsewhere / "env"), expected);
}

// The game installed through each launcher, alone in a home: the dialogs open at it.
// A launcher's file is read up to 1 MiB: one just that long names its prefix, one a byte longer is passed
// over (a YAML game file and Steam's library list alike).
TEST_F(LauncherHome, LauncherFilesOverAMebibyteArePassedOver)
{
    TempDir elsewhere;
    // Brings the text to exactly size bytes: a # that opens a YAML comment, spaces up to size - 1,
    // then a newline as the last byte. The text must be shorter than size - 1, or resize would cut
    // into it.
    const auto padded = [](std::string text, std::size_t size) {
        text += "#";
        text.resize(size - 1, ' ');
        return text + "\n";
    };
    constexpr std::size_t kLimit = 1 << 20;
    // The prefixes of the files that are too long exist as well, so their absence from the result
    // can only come from the file size.
    for (const char* name : {"fits", "over", "lib-fits", "lib-over"})
        makeWinePrefix(elsewhere / name +
                       (std::string(name).starts_with("lib") ? "/steamapps/compatdata/7/pfx" : ""));
    write(".config/lutris/games/fits.yml", padded("game:\n  prefix: " + elsewhere / "fits" + "\n", kLimit));
    write(".config/lutris/games/over.yml",
          padded("game:\n  prefix: " + elsewhere / "over" + "\n", kLimit + 1));
    const auto library = [&](const char* name) {
        return "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + elsewhere / name + "\"\n\t}\n}\n";
    };
    write(".local/share/Steam/steamapps/libraryfolders.vdf", padded(library("lib-fits"), kLimit));
    write(".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
          padded(library("lib-over"), kLimit + 1));

    const std::vector<std::string> found = prefixes();
    const auto has = [&](const std::string& prefix) {
        return std::find(found.begin(), found.end(), prefix) != found.end();
    };
    EXPECT_TRUE(has(elsewhere / "fits"));
    EXPECT_FALSE(has(elsewhere / "over"));
    EXPECT_TRUE(has(elsewhere / "lib-fits/steamapps/compatdata/7/pfx"));
    EXPECT_FALSE(has(elsewhere / "lib-over/steamapps/compatdata/7/pfx"));
}

TEST(LauncherLayouts, TheGameIsFoundInEachLaunchersPrefix)
{
    struct Case {
        const char* launcher;
        std::string prefix; // below the home; "/" first: outside it, named by a Lutris game file
        std::string link;   // a link to make first: "path=target", both below the home
    };
    const Case cases[] = {
        {"Wine", ".wine", ""},
        {"Lutris", "Games/starcraft", ""},
        {"Lutris, its game file", "/lutris/starcraft", ""},
        {"Bottles", ".local/share/bottles/bottles/StarCraft", ""},
        {"Bottles, Flatpak", ".var/app/com.usebottles.bottles/data/bottles/bottles/StarCraft", ""},
        {"Steam", ".local/share/Steam/steamapps/compatdata/2147483650/pfx", ""},
        {"Steam, its link", ".steam/steam/steamapps/compatdata/2147483650/pfx", ".steam/steam=.steam-root"},
        {"PlayOnLinux", ".PlayOnLinux/wineprefix/StarCraft", ""},
        {"Heroic", "Games/Heroic/Prefixes/StarCraft", ""},
        {"Heroic, per Wine flavour", "Games/Heroic/Prefixes/default/StarCraft", ""},
    };
    for (const Case& c : cases) {
        TempDir home;
        TempDir elsewhere;
        // For .steam/steam=.steam-root this makes .steam, then .steam-root, then the link. It must
        // come before the prefix is made, or a real .steam/steam folder would already be in the
        // link's place.
        if (const auto equals = c.link.find('='); equals != std::string::npos) {
            fs::create_directories(fs::path(home / c.link.substr(0, equals)).parent_path());
            fs::create_directories(home / c.link.substr(equals + 1));
            fs::create_directory_symlink(home / c.link.substr(equals + 1), home / c.link.substr(0, equals));
        }
        const bool outside = c.prefix.starts_with('/');
        const std::string prefix = outside ? elsewhere.path() + c.prefix : home / c.prefix;
        const std::string game = makeWinePrefix(prefix, "Program Files/StarCraft");
        makeWinePrefix(home / "Games/other-game"); // a prefix without the game, looked at first
        // The folder stays empty unless the prefix is outside the home, so an empty Lutris folder
        // must not hide the prefixes in ~/Games.
        fs::create_directories(home / ".config/lutris/games");
        if (outside)
            std::ofstream(home / ".config/lutris/games/starcraft-1.yml")
                << "game:\n  prefix: " << prefix << "\n";
        // The callable below holds this by reference, so it has to live until startFolder returns.
        const WineHome wineHome{home.path(), "", {}, {}};
        EXPECT_EQ(WinePrefixLocator([&] { return winePrefixesOf(wineHome); }).startFolder(), game)
            << c.launcher;
    }
}

// umu's prefixes are known by what umu-run leaves in them, in its own folder and in ~/Games alike; a prefix
// a launcher's file names stays that launcher's, as Lutris and Heroic run umu themselves.
TEST_F(LauncherHome, UmuOwnsThePrefixesItMade)
{
    // Sets both marks: a pfx link back to the prefix itself and a tracked_files file, which may be
    // empty.
    const auto umuPrefix = [this](const std::string& rel) {
        makeWinePrefix(at(rel));
        fs::create_directory_symlink(at(rel), at(rel + "/pfx"));
        write(rel + "/tracked_files", "");
    };
    umuPrefix("Games/umu/umu-0");
    umuPrefix("Games/battlenet");
    // Carries umu's marks and is also named by a Lutris file; the file wins.
    umuPrefix("Games/lutris-umu");
    write(".local/share/lutris/games/lutris-umu-1.yml", "game:\n  prefix: ~/Games/lutris-umu\n");
    makeWinePrefix(at("Games/plain"));
    // One mark alone, the pfx link without tracked_files, must not make a prefix umu's.
    makeWinePrefix(at("Games/link-only"));
    fs::create_directory_symlink(at("Games/link-only"), at("Games/link-only/pfx"));
    const std::pair<const char*, const char*> cases[] = {
        {"Games/umu/umu-0", "umu"}, {"Games/battlenet", "umu"}, {"Games/lutris-umu", "Lutris"},
        {"Games/plain", ""},        {"Games/link-only", ""},
    };
    for (const auto& [rel, launcher] : cases) {
        const LauncherPrefix owner = launcherPrefixFor({home(), {}, {}, {}}, at(rel));
        // A prefix without an owner has a null launcher, which the table writes as an empty name.
        // Wrapping the expected name in a string compares characters, not pointers.
        EXPECT_EQ(owner.launcher ? owner.launcher->name() : "", std::string(launcher)) << rel;
        EXPECT_EQ(owner.proton, *launcher != '\0') << rel;
    }
}

} // namespace
} // namespace zelvane
