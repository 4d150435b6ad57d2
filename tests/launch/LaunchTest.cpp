#include "LaunchFixture.h"

#include "fakes/BattleNetHomes.h"
#include "fakes/LauncherHomes.h"
#include "fakes/YamlModule.h"

#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;

// A desktop of the test's own: no application registered for anything, unless the test adds one.
class LaunchTest : public LaunchFixture {
protected:
    std::map<std::string, std::string> privateDesktop() const
    {
        for (const char* folder : {"data/applications", "config", "system-data", "system-config"})
            fs::create_directories(m_temp / folder);
        return {{"XDG_DATA_HOME", m_temp / "data"},
                {"XDG_DATA_DIRS", m_temp / "system-data"},
                {"XDG_CONFIG_HOME", m_temp / "config"},
                {"XDG_CONFIG_DIRS", m_temp / "system-config"},
                {"XDG_CURRENT_DESKTOP", ""},
                {"DESKTOP_SESSION", ""},
                {"KDE_FULL_SESSION", ""},
                {"GNOME_DESKTOP_SESSION_ID", ""},
                {"BROWSER", ""}};
    }

    // Registers a desktop application for files of the type of `file` that writes down what it opens.
    std::string registerRecorder(const std::string& file)
    {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("filetype"), QString::fromStdString(file)});
        query.waitForFinished();
        const std::string type = query.readAllStandardOutput().trimmed().split(';').first().toStdString();
        std::string record = m_temp / "opened";
        std::ofstream(m_temp / "recorder") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp'\nmv '"
                                           << record << ".tmp' '" << record << "'\n";
        fs::permissions(m_temp / "recorder", fs::perms::owner_all);
        std::ofstream(m_temp / "data/applications/recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << (m_temp / "recorder")
            << " %f\nMimeType=" << type << ";\n";
        std::ofstream(m_temp / "config/mimeapps.list") << "[Default Applications]\n"
                                                       << type << "=recorder.desktop\n";
        return record;
    }
};

TEST_F(LaunchTest, AProgramNothingCanOpenIsNamedInAWarningBox)
{
    ScopedEnvironment desktop(privateDesktop());
    std::ofstream(m_temp / "StarCraft.dat") << "data";
    const std::pair<std::string, std::string> cases[] = {
        {m_temp / "Games/StarCraft.exe", "The file does not exist."},
        {m_temp / "StarCraft.dat", "No program is set to open files of this kind."},
    };
    for (const auto& [program, reason] : cases) {
        std::optional<SeenBox> box;
        launch(program, box);
        ASSERT_TRUE(box) << program << ": no box came";
        EXPECT_EQ(box->title, "Warning");
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(box->text, "Cannot open \"" + program + "\".\n\n" + reason);
    }
}

TEST_F(LaunchTest, AFileWithAnApplicationOfItsOwnGoesToIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed (scripts/install-deps.sh installs it)";
    ScopedEnvironment desktop(privateDesktop());
    const std::string program = m_temp / "StarCraft.dat";
    std::ofstream(program) << "data";
    const std::string record = registerRecorder(program);

    std::optional<SeenBox> box;
    launch(program, box);
    EXPECT_FALSE(box) << box->text;
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(opened, program);
}

// Stand-ins for the launchers on the PATH, each writing down how it was started: its path, the
// WINEPREFIX it was given, then each argument on a line of its own.
class LauncherLaunchTest : public LaunchFixture {
protected:
    std::string bin() const { return m_temp / "bin"; }
    std::string record() const { return m_temp / "record"; }
    void standIn(const std::string& path) const
    {
        writeText(path, "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$WINEPREFIX\" \"$@\"; } > '" + record() +
                            ".tmp'\n/bin/mv '" + record() + ".tmp' '" + record() + "'\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    void standIns(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            standIn(bin() + "/" + name);
    }
    // What the stand-in that ran wrote down; nothing when none ran within ten seconds.
    std::vector<std::string> recorded() const
    {
        for (int i = 0; i < 1000 && !fs::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(record());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        fs::remove(record());
        return lines;
    }
    void useLaunchersOf(const std::string& home)
    {
        m_runners.launchers = std::make_unique<LauncherWine>(WineHome{home, "", {}, {}});
    }
};

TEST_F(LauncherLaunchTest, EachLaunchersGameStartsThroughItsLauncher)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}});
    standIns({"lutris", "bottles-cli", "steam", "flatpak", "xdg-open", "heroic", "wine"});
    for (const LauncherLayout& layout : kLauncherLayouts) {
        TempDir home;
        TempDir elsewhere;
        const std::string program =
            layout.make(home.path(), elsewhere.path(), home / ".local/share") + "/StarCraft.exe";
        standIn(home / ".PlayOnLinux/wine/linux-x86/8.0/bin/wine");
        useLaunchersOf(home.path());
        const std::string& name = layout.launch.front();
        std::vector<std::string> expected{name.starts_with("HOME/") ? home / name.substr(5)
                                                                    : bin() + "/" + name};
        for (auto part = layout.launch.begin() + 1; part != layout.launch.end(); ++part)
            expected.push_back(*part == "PROGRAM" ? program : *part);
        // A launcher gets no WINEPREFIX of ours; a Wine gets the prefix.
        const bool wine = layout.launch.front().ends_with("/wine");
        expected.insert(expected.begin() + 1, wine ? prefixHolding(program) : "");

        std::optional<SeenBox> box;
        launch(program, box);
        EXPECT_FALSE(box) << layout.name << ": " << box->text;
        EXPECT_EQ(recorded(), expected) << layout.name;
    }
}

TEST_F(LauncherLaunchTest, AProtonPrefixWithoutItsLauncherStartsNothingAndSaysWhichLauncherItIs)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}});
    standIns({"wine", "lutris", "bottles-cli"});
    TempDir home;
    TempDir elsewhere;
    const std::string program = launcherLayout("Steam, Flatpak, a second library")
                                    .make(home.path(), elsewhere.path(), home / ".local/share") +
                                "/StarCraft.exe";
    useLaunchersOf(home.path());

    std::optional<SeenBox> box;
    launch(program, box);
    ASSERT_TRUE(box) << "no box came";
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    EXPECT_EQ(box->text,
              "Cannot open \"" + program +
                  "\".\n\nIt belongs to Steam, which runs it with Proton, and Steam is not installed. "
                  "Start it from Steam: another Wine would change its prefix.");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(record())) << "something was started";
}

TEST_F(LauncherLaunchTest, APrefixNoLauncherOwnsRunsWithTheWineOnThePath)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}});
    standIns({"wine", "lutris", "steam"});
    TempDir home;
    const std::string program = gameInPrefix(home.path(), home / ".wine") + "/StarCraft.exe";
    useLaunchersOf(home.path());

    std::optional<SeenBox> box;
    launch(program, box);
    EXPECT_FALSE(box) << box->text;
    EXPECT_EQ(recorded(), (std::vector<std::string>{bin() + "/wine", home / ".wine", program}));
}

// The later edition and umu's prefixes, with stand-ins that also write down the environment umu-run reads.
class BattleNetLaunchTest : public LauncherLaunchTest {
protected:
    void standInsWithEnvironment(std::initializer_list<std::string> paths) const
    {
        for (const std::string& path : paths) {
            writeText(path,
                      "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"WINEPREFIX=$WINEPREFIX\" \"GAMEID=$GAMEID\" "
                      "\"PROTONPATH=$PROTONPATH\" \"$@\"; } > '" +
                          record() + ".tmp'\n/bin/mv '" + record() + ".tmp' '" + record() + "'\n");
            fs::permissions(path, fs::perms::owner_all);
        }
    }
    // Launches `program` and expects no box.
    std::vector<std::string> launched(const std::string& program)
    {
        std::optional<SeenBox> box;
        launch(program, box);
        EXPECT_FALSE(box) << program << ": " << box->text;
        return recorded();
    }
    // Launches `program` and expects the box that says why nothing was started, and nothing started.
    void refused(const std::string& program, const std::string& why)
    {
        std::optional<SeenBox> box;
        launch(program, box);
        ASSERT_TRUE(box) << program << ": no box came";
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(box->text, "Cannot open \"" + program + "\".\n\n" + why);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(record())) << program << ": something was started";
    }
};

const char* const kBattleNetLutrisGame =
    "game:\n  exe: drive_c/Program Files (x86)/Battle.net/Battle.net.exe\n"
    "  args: --exec=\"launch s1\"\n  prefix: ~/Games/battlenet\n"
    "wine:\n  version: lutris-GE-8\n";
const char* const kBattleNetLutrisEntry =
    "game:\n  exe: drive_c/Program Files (x86)/Battle.net/Battle.net.exe\n"
    "  prefix: ~/Games/battlenet\nwine:\n  version: lutris-GE-8\n";

// Each case lays out a home, names the program the player picked, and says what is started: the
// program, WINEPREFIX, GAMEID, PROTONPATH, then each argument.
TEST_F(BattleNetLaunchTest, TheLaterEditionStartsThroughBattleNetAsItsLauncherStartsIt)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}, {"GAMEID", ""}, {"PROTONPATH", ""}});
    standInsWithEnvironment({bin() + "/lutris", bin() + "/bottles-cli", bin() + "/umu-run", bin() + "/wine"});
    const std::string battleNet = "/drive_c/Program Files (x86)/Battle.net/Battle.net.exe";
    struct Case {
        const char* name;
        // Lays out `home`; sets the program picked; returns what is started.
        std::function<std::vector<std::string>(const std::string& home, std::string& program)> make;
    };
    const Case cases[] = {
        {"Lutris's Battle.net service, its database",
         [&](const std::string& home, std::string& program) {
             program = laterEditionIn(home + "/Games/battlenet");
             writeText(home + "/.local/share/lutris/games/battlenet-1700000000.yml", kBattleNetLutrisEntry);
             // Only the database tells the game from Battle.net's own entry here.
             writeText(home + "/.local/share/lutris/games/starcraft-remastered-battlenet-1700000100.yml",
                       kBattleNetLutrisEntry);
             writeLutrisDatabase(
                 home + "/.local/share/lutris/pga.db",
                 {{"battlenet", "battlenet-1700000000", "", ""},
                  {"starcraft-remastered", "starcraft-remastered-battlenet-1700000100", "battlenet", "s1"}});
             return std::vector<std::string>{bin() + "/lutris", "WINEPREFIX=", "GAMEID=", "PROTONPATH=",
                                             "lutris:rungame/starcraft-remastered"};
         }},
        {"Lutris's Battle.net service, a database that is not one",
         [&](const std::string& home, std::string& program) {
             program = laterEditionIn(home + "/Games/battlenet");
             writeText(home + "/.local/share/lutris/pga.db", "SQLite format 3\n\x01\xff garbage");
             writeText(home + "/.local/share/lutris/games/battlenet-1700000000.yml", kBattleNetLutrisEntry);
             writeText(home + "/.local/share/lutris/games/starcraft-remastered-battlenet-1700000100.yml",
                       kBattleNetLutrisGame);
             return std::vector<std::string>{bin() + "/lutris", "WINEPREFIX=", "GAMEID=", "PROTONPATH=",
                                             "lutris:rungame/starcraft-remastered"};
         }},
        {"Lutris, Battle.net's own entry alone",
         [&](const std::string& home, std::string& program) {
             program = laterEditionIn(home + "/Games/battlenet");
             writeText(home + "/.local/share/lutris/games/battlenet-1700000000.yml", kBattleNetLutrisEntry);
             return std::vector<std::string>{
                 bin() + "/lutris", "WINEPREFIX=", "GAMEID=", "PROTONPATH=", "lutris:rungame/battlenet"};
         }},
        {"Bottles",
         [&](const std::string& home, std::string& program) {
             const std::string bottle = home + "/.local/share/bottles/bottles/Battle-net";
             program = laterEditionIn(bottle);
             writeText(bottle + "/bottle.yml", "Name: Battle.net\nRunner: soda-9.0-1\n");
             return std::vector<std::string>{bin() + "/bottles-cli",
                                             "WINEPREFIX=",
                                             "GAMEID=",
                                             "PROTONPATH=",
                                             "run",
                                             "-b",
                                             "Battle.net",
                                             "-e",
                                             bottle + battleNet,
                                             "--",
                                             "--exec=launch s1"};
         }},
        {"PlayOnLinux, Battle.net's folder in another case",
         [&](const std::string& home, std::string& program) {
             const std::string prefix = home + "/.PlayOnLinux/wineprefix/BattleNet";
             program = laterEditionIn(prefix, "Program Files (x86)/battle.net/Battle.net.exe");
             writeText(prefix + "/playonlinux.cfg", "ARCH=amd64\nVERSION=9.0\n");
             const std::string wine = home + "/.PlayOnLinux/wine/linux-amd64/9.0/bin/wine";
             standInsWithEnvironment({wine});
             return std::vector<std::string>{wine,
                                             "WINEPREFIX=" + prefix,
                                             "GAMEID=",
                                             "PROTONPATH=",
                                             prefix +
                                                 "/drive_c/Program Files (x86)/battle.net/Battle.net.exe",
                                             "--exec=launch s1"};
         }},
        {"a prefix no launcher owns",
         [&](const std::string& home, std::string& program) {
             program = laterEditionIn(home + "/.wine");
             return std::vector<std::string>{
                 bin() + "/wine", "WINEPREFIX=" + home + "/.wine", "GAMEID=",
                 "PROTONPATH=",   home + "/.wine" + battleNet,     "--exec=launch s1"};
         }},
        {"umu's own folder, its Proton recorded",
         [&](const std::string& home, std::string& program) {
             const std::string prefix = home + "/Games/umu/umu-0";
             makeUmuPrefix(prefix, home + "/.local/share/Steam/compatibilitytools.d/GE-Proton9-20");
             program = laterEditionIn(prefix);
             return std::vector<std::string>{
                 bin() + "/umu-run",
                 "WINEPREFIX=" + prefix,
                 "GAMEID=0",
                 "PROTONPATH=" + home + "/.local/share/Steam/compatibilitytools.d/GE-Proton9-20",
                 prefix + battleNet,
                 "--exec=launch s1"};
         }},
        {"umu, a folder of ~/Games, no Proton recorded",
         [&](const std::string& home, std::string& program) {
             const std::string prefix = home + "/Games/battlenet";
             makeUmuPrefix(prefix);
             program = laterEditionIn(prefix);
             return std::vector<std::string>{bin() + "/umu-run", "WINEPREFIX=" + prefix, "GAMEID=0",
                                             "PROTONPATH=",      prefix + battleNet,     "--exec=launch s1"};
         }},
    };
    for (const Case& c : cases) {
        TempDir home;
        std::string program;
        const std::vector<std::string> expected = c.make(home.path(), program);
        useLaunchersOf(home.path());
        EXPECT_EQ(launched(program), expected) << c.name;
    }
}

// The classic game in a umu prefix starts as it is, with umu-run.
TEST_F(BattleNetLaunchTest, TheClassicGameInAUmuPrefixStartsWithUmuRun)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}, {"GAMEID", ""}, {"PROTONPATH", ""}});
    standInsWithEnvironment({bin() + "/umu-run", bin() + "/wine"});
    TempDir home;
    const std::string prefix = home / "Games/umu/starcraft";
    makeUmuPrefix(prefix);
    const std::string program = gameInPrefix(home.path(), prefix) + "/StarCraft.exe";
    useLaunchersOf(home.path());
    EXPECT_EQ(launched(program), (std::vector<std::string>{bin() + "/umu-run", "WINEPREFIX=" + prefix,
                                                           "GAMEID=0", "PROTONPATH=", program}));
}

// What cannot be started as its launcher starts it is not started at all, and the box says why.
TEST_F(BattleNetLaunchTest, WhatCannotStartAsItsLauncherStartsItStartsNothingAndSaysWhy)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}});
    standInsWithEnvironment({bin() + "/wine", bin() + "/lutris", bin() + "/heroic", bin() + "/xdg-open"});
    struct Case {
        const char* name;
        std::function<std::string(const std::string& home)> make; // returns the program picked
        std::string why;
    };
    const Case cases[] = {
        {"a umu prefix without umu-run",
         [](const std::string& home) {
             makeUmuPrefix(home + "/Games/umu/umu-0");
             return laterEditionIn(home + "/Games/umu/umu-0");
         },
         "It is a prefix of umu, which runs it with Proton, and umu-run is not installed. Install "
         "umu-launcher, "
         "or start the game as you set it up: another Wine would change its prefix."},
        {"no Battle.net in the prefix",
         [](const std::string& home) { return laterEditionIn(home + "/.wine", ""); },
         "The game starts through Battle.net, and Battle.net is not installed in its prefix (C:\\Program "
         "Files "
         "(x86)\\Battle.net\\Battle.net.exe). Install Battle.net there, or start the game from Battle.net."},
        {"a Lutris slug it would misread",
         [](const std::string& home) {
             writeText(home + "/.local/share/lutris/games/sc;x-1700000000.yml",
                       "game:\n  prefix: ~/Games/sc\nwine:\n  version: lutris-GE-8\n");
             writeProgram(home + "/.local/share/lutris/runners/wine/lutris-GE-8/bin/wine");
             return gameInPrefix(home, home + "/Games/sc") + "/StarCraft.exe";
         },
         "It belongs to Lutris, and its game's name there, \"sc;x\", is not one Zelvane passes on to Lutris: "
         "it "
         "could be taken for something else. Start it from Lutris, or rename it there."},
        {"a Heroic app name it would misread",
         [](const std::string& home) {
             writeText(home + "/.config/heroic/GamesConfig/$(touch x).json",
                       "{\"$(touch x)\": {\"winePrefix\": \"~/Games/Heroic/Prefixes/default/sc\", "
                       "\"wineVersion\": {\"type\": \"wine\", \"bin\": \"/usr/bin/wine\"}}}");
             return gameInPrefix(home, home + "/Games/Heroic/Prefixes/default/sc") + "/StarCraft.exe";
         },
         "It belongs to Heroic, and its game's app name there, \"$(touch x)\", is not one Zelvane passes on "
         "to "
         "Heroic: it could be taken for something else. Start it from Heroic, or rename it there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string program = c.make(home.path());
        useLaunchersOf(home.path());
        refused(program, c.why);
    }
}

// A name in Latin-1, as a Windows program's folder copied from an old disk may be: not UTF-8.
TEST_F(BattleNetLaunchTest, AProgramPathThatIsNotUtf8IsRunAsItsBytes)
{
    ScopedEnvironment path({{"PATH", bin()}, {"WINEPREFIX", ""}});
    standInsWithEnvironment({bin() + "/wine"});
    TempDir home;
    const std::string prefix = home / "Spiele \xe4lter";
    const std::string program = makeWinePrefix(prefix, "Programme/St\xe4rCraft") + "/St\xe4rCraft.exe";
    writeText(program, "MZ");
    useLaunchersOf(home.path());
    EXPECT_EQ(launched(program), (std::vector<std::string>{bin() + "/wine", "WINEPREFIX=" + prefix,
                                                           "GAMEID=", "PROTONPATH=", program}));
}

} // namespace
} // namespace zelvane::testing
