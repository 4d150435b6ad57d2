/*
 * Checks which Wine LauncherWine picks for a Windows program inside a prefix, or with what words
 * it refuses. Each test lays out launchers' files and Wine programs below a temporary home;
 * `start` then builds a new LauncherWine over that home, and the whole WineStart is compared with
 * the expected one. The set `installed` stands for the PATH, so a test fills it before it calls
 * `start`.
 */
#include "platform/wine/WineLaunch.h"

#include "fakes/LauncherHomes.h"
#include "fakes/TempDir.h"
#include "fakes/YamlModule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zelvane {
namespace {

using testing::gameInPrefix;
using testing::TempDir;
using testing::writeProgram;
using testing::writeText;
using How = WineStart::How;

// A home whose launchers are not installed, unless a test names them.
class LaunchRules : public ::testing::Test {
protected:
    std::string at(const std::string& rel) const { return m_home / rel; }
    // The game's program in a prefix at `rel`.
    std::string programIn(const std::string& rel) const
    {
        return gameInPrefix(m_home.path(), at(rel)) + "/StarCraft.exe";
    }
    WineStart start(const std::string& program) const
    {
        // Made anew for each call, so it works with the files written up to then. The lambda
        // answers with an empty string for a program that is not in `installed`.
        LauncherWine runners({m_home.path(), "", {}, {}}, [this](const std::string& name) {
            return installed.contains(name) ? "/usr/bin/" + name : std::string();
        });
        return runners.startFor(program);
    }

    // Names of programs, such as "bottles-cli", not of launchers. It starts empty, so not even
    // wine is found unless a test adds it.
    std::set<std::string> installed;

private:
    TempDir m_home;
};

TEST_F(LaunchRules, WithoutTheirLauncherPrefixesRunWithTheLaunchersOwnWineElseTheOneOnThePath)
{
    const std::string lutris = programIn("Games/starcraft");
    const std::string lutrisDefault = programIn("Games/brood-war");
    const std::string lutrisGone = programIn("Games/old");
    const std::string bottle = programIn(".local/share/bottles/bottles/StarCraft");
    const std::string escaping = programIn(".local/share/bottles/bottles/Escape");
    const std::string playOnLinux = programIn(".PlayOnLinux/wineprefix/StarCraft");
    const std::string plain = programIn(".wine");
    const std::string heroic = programIn("Games/Heroic/Prefixes/default/wine-game");
    const std::string heroicOther = programIn("Games/Heroic/Prefixes/default/other-game");
    // The file gives the prefix with "~" while the program's path is absolute, so they match only
    // once "~" is replaced by the home. The Wine is named by its full path, not by a version.
    writeText(
        at(".config/heroic/GamesConfig/wine-game.json"),
        "{\"wine-game\": {\"winePrefix\": \"~/Games/Heroic/Prefixes/default/wine-game\", \"wineVersion\": "
        "{\"bin\": \"" +
            at("wine-ge/bin/wine") + "\", \"type\": \"wine\"}}}");
    // `tool` exists and can be run, but it is not called what a Wine's program is called, so it is
    // passed over.
    writeText(at(".config/heroic/GamesConfig/other-game.json"),
              "{\"other-game\": {\"winePrefix\": \"~/Games/Heroic/Prefixes/default/other-game\", "
              "\"wineVersion\": {\"bin\": \"" +
                  at("usr/bin/tool") + "\", \"type\": \"wine\"}}}");
    writeProgram(at("wine-ge/bin/wine"));
    writeProgram(at("usr/bin/tool"));
    // The slash after the prefix must not keep it from matching the folder.
    writeText(at(".config/lutris/games/starcraft-1.yml"),
              "game:\n  prefix: " + at("Games/starcraft") + "/\nwine:\n  version: lutris-7.2\n");
    // Names no version, so it comes from the runner's general file, written next: lutris-GE-8.
    writeText(at(".config/lutris/games/brood-war-2.yml"), "game:\n  prefix: " + at("Games/brood-war") + "\n");
    writeText(at(".config/lutris/runners/wine.yml"), "wine:\n  version: lutris-GE-8\n");
    // No program is written for lutris-5.0 below, so the runner counts as removed.
    writeText(at(".config/lutris/games/old-3.yml"),
              "game:\n  prefix: " + at("Games/old") + "\nwine:\n  version: lutris-5.0\n");
    writeText(at(".local/share/bottles/bottles/StarCraft/bottle.yml"),
              "Name: StarCraft\nRunner: soda-7.0-9\n");
    // Joined to the runners folder as a path, this would climb out of it to a Wine elsewhere. It
    // has to be dropped, leaving the wine on the PATH.
    writeText(at(".local/share/bottles/bottles/Escape/bottle.yml"), "Runner: ../../../../../../usr\n");
    // Both lines go into the path: ARCH=amd64 and VERSION=7.0 lead to linux-amd64/7.0.
    writeText(at(".PlayOnLinux/wineprefix/StarCraft/playonlinux.cfg"), "VERSION=7.0\nARCH=amd64\n");
    writeProgram(at(".local/share/lutris/runners/wine/lutris-7.2/bin/wine"));
    writeProgram(at(".local/share/lutris/runners/wine/lutris-GE-8/bin/wine"));
    writeProgram(at(".local/share/bottles/runners/soda-7.0-9/bin/wine"));
    writeProgram(at(".PlayOnLinux/wine/linux-amd64/7.0/bin/wine"));
    writeProgram(at("usr/bin/wine"));

    // The Wine expected for each program. An empty one means that no Wine is named and the one on
    // the PATH is to be used.
    const std::pair<std::string, std::string> cases[] = {
        {lutris, at(".local/share/lutris/runners/wine/lutris-7.2/bin/wine")},
        {lutrisDefault, at(".local/share/lutris/runners/wine/lutris-GE-8/bin/wine")},
        {lutrisGone, ""}, // the runner was removed: the wine on the PATH
        {bottle, at(".local/share/bottles/runners/soda-7.0-9/bin/wine")},
        {escaping, ""}, // a runner name is a name, not a path
        {playOnLinux, at(".PlayOnLinux/wine/linux-amd64/7.0/bin/wine")},
        {heroic, at("wine-ge/bin/wine")},
        {heroicOther, ""}, // only a Wine's own program is taken for one
        {plain, ""},
    };
    for (const auto& [program, wine] : cases) {
        const WineStart started = start(program);
        EXPECT_EQ(started, wineCommand(wine, program)) << program;
        EXPECT_EQ(started.winePrefix, prefixHolding(program)) << program;
    }
}

// A Proton prefix without its launcher starts nothing: another Wine would change it.
TEST_F(LaunchRules, AProtonPrefixWithoutItsLauncherIsRefusedNamingTheLauncher)
{
    struct Case {
        std::string prefix;
        // Empty for Steam, whose prefix is recognised by its place under compatdata alone.
        std::string file; // the launcher's file, "path=content"
        const char* launcher;
        const char* installed; // a program that does not start this launcher
    };
    // Proton shows itself in different ways: by the folder for Steam, by a runner called ge-proton
    // or proton-ge-9, and by a `pfx` folder below the prefix Heroic names. The entry umu gives no
    // version, and this home has no general Lutris file to supply one; it is taken for Proton too.
    // For Bottles the installed program is another launcher's, which must not count.
    const Case cases[] = {
        {".local/share/Steam/steamapps/compatdata/3000000000/pfx", "", "Steam", "flatpak"},
        {"Games/umu", ".local/share/lutris/games/umu-1.yml=game:\n  prefix: ~/Games/umu\n", "Lutris",
         "flatpak"},
        {"Games/ge",
         ".local/share/lutris/games/ge-1.yml=game:\n  prefix: ~/Games/ge\nwine:\n  version: ge-proton\n",
         "Lutris", "bottles-cli"},
        {".local/share/bottles/bottles/P", ".local/share/bottles/bottles/P/bottle.yml=Runner: proton-ge-9\n",
         "Bottles", "lutris"},
        {"Games/Heroic/Prefixes/default/SC/pfx",
         ".config/heroic/GamesConfig/SC.json={\"SC\": {\"winePrefix\": "
         "\"~/Games/Heroic/Prefixes/default/SC\"}}",
         "Heroic", "xdg-open"},
    };
    for (const Case& c : cases) {
        const std::string program = programIn(c.prefix);
        // Splits at the first '=', so more of them in the content would do no harm. The Steam case
        // has none and writes no file.
        if (const auto equals = c.file.find('='); equals != std::string::npos)
            writeText(at(c.file.substr(0, equals)), c.file.substr(equals + 1));
        // Replaces the whole set for each case. With wine in it, a refusal cannot come from the
        // lack of a Wine.
        installed = {c.installed, "wine"};
        const std::string name = c.launcher;
        const WineStart expected{How::Refused,
                                 {},
                                 {},
                                 {},
                                 {},
                                 "It belongs to " + name + ", which runs it with Proton, and " + name +
                                     " is not installed. Start it from " + name +
                                     ": another Wine would change its prefix.",
                                 name};
        // The expected program and arguments are empty, so equality also shows that nothing is
        // left to start.
        EXPECT_EQ(start(program), expected) << c.prefix;
    }
}

// Names from launchers' files go to the launcher only when no parser could take them for anything else;
// another name is refused, saying so, and no other Wine runs in the launcher's prefix instead.
TEST_F(LaunchRules, AnIdTheLaunchersCommandLineWouldMisreadIsRefusedSayingWhy)
{
    struct Case {
        const char* prefix;
        const char* file; // the launcher's file, "path=content"
        const char* launcher;
        const char* what;
        const char* id;
    };
    // Where the name comes from differs. Lutris: the file name without its number, so "sc;x-1.yml"
    // gives "sc;x". Bottles: the Name in bottle.yml, not the folder `b`. Heroic: the key in the
    // JSON, which is also the file's name. The odd characters are a separator, a space, a leading
    // dash and a shell substitution.
    const Case cases[] = {
        {"Games/x", ".local/share/lutris/games/sc;x-1.yml=game:\n  prefix: ~/Games/x\nwine:\n  version: w\n",
         "Lutris", "game's name", "sc;x"},
        {"Games/y", ".local/share/lutris/games/a b-1.yml=game:\n  prefix: ~/Games/y\n", "Lutris",
         "game's name", "a b"},
        {".local/share/bottles/bottles/b",
         ".local/share/bottles/bottles/b/bottle.yml=Name: --args-replace\nRunner: soda\n", "Bottles",
         "bottle's name", "--args-replace"},
        {"Games/Heroic/Prefixes/default/h",
         ".config/heroic/GamesConfig/$(touch x).json={\"$(touch x)\": {\"winePrefix\": "
         "\"~/Games/Heroic/Prefixes/default/h\", \"wineVersion\": {\"type\": \"wine\"}}}",
         "Heroic", "game's app name", "$(touch x)"},
    };
    // Every launcher named in the cases is present, and wine too, so the name is the only ground
    // left for a refusal.
    installed = {"bottles-cli", "lutris", "heroic", "xdg-open", "wine"};
    // The runner `w` that the first case asks for does exist. Its refusal shows that a bad name
    // does not lead to the launcher's own Wine being run instead.
    writeProgram(at(".local/share/lutris/runners/wine/w/bin/wine"));
    for (const Case& c : cases) {
        const std::string program = programIn(c.prefix);
        const std::string file = c.file;
        writeText(at(file.substr(0, file.find('='))), file.substr(file.find('=') + 1));
        const std::string name = c.launcher;
        const WineStart expected{How::Refused,
                                 {},
                                 {},
                                 {},
                                 {},
                                 "It belongs to " + name + ", and its " + c.what + " there, \"" + c.id +
                                     "\", is not one Zelvane passes on to " + name +
                                     ": it could be taken for something else. Start it from " + name +
                                     ", or rename it there.",
                                 name};
        EXPECT_EQ(start(program), expected) << c.prefix;
    }
}

} // namespace
} // namespace zelvane
