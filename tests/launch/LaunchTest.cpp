#include "LaunchFixture.h"

#include "fakes/LauncherHomes.h"
#include "fakes/YamlModule.h"

#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace zelvane::testing
