/*
 * Moves folders to the desktop's trash and opens paths and addresses through the shell, working on
 * real files in a temporary folder. The trash tests redirect XDG_DATA_HOME and the working folder,
 * then look at where the files ended up. The table-driven opening tests build the shell from the
 * lambdas of `Launches`, which append each request to a vector, and compare those vectors and the
 * boxes shown with the expected ones. The last test uses the two-argument constructor and starts a
 * real process found through PATH. Environment and working folder belong to the whole process, so
 * tests that change them restore them afterwards.
 */
#include "platform/qt/QtShell.h"

#include "fakes/FakeDialogs.h"
#include "fakes/TempDir.h"
#include "fakes/YamlModule.h"
#include "platform/WineRunners.h"
#include "platform/wine/WineLaunch.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Leaves the file with exactly `perms`, since permissions() replaces the mode whatever the umask
// was. The default has no execute bit, so a file counts as a native program only when a test asks
// for it.
void writeFile(const std::string& path, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the mode changes. Its parent folder must exist: opening would fail silently, and
    // permissions() would then throw.
    std::ofstream(path) << "data";
    fs::permissions(path, perms);
}

// Points the desktop's data folder (and with it the trash) at a place of the test's own, and runs the
// test from another, so that a stray ./files shows up where the test can see it.
class TrashTest : public ::testing::Test {
protected:
    // The fixture, m_shell included, is constructed before SetUp runs. The tests therefore count
    // on XDG_DATA_HOME being read when a folder is deleted, not when the shell is built.
    void SetUp() override
    {
        const char* data = ::getenv("XDG_DATA_HOME");
        // Copied before the setenv below, which may invalidate the pointer getenv returned. Unset
        // and set-but-empty are kept apart, because TearDown has to undo them differently.
        m_oldData = data != nullptr ? std::optional<std::string>(data) : std::nullopt;
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        m_oldCwd = fs::current_path();
        fs::create_directory(m_temp / "cwd");
        fs::current_path(m_temp / "cwd");
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the process has left the temporary folder
        // before m_temp goes.
        fs::current_path(m_oldCwd);
        if (m_oldData)
            ::setenv("XDG_DATA_HOME", m_oldData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    std::string dataHome() const { return m_temp / "home/.local/share"; }
    // A desktop trash keeps the things themselves in `files` and a record of each in `info`; a
    // folder arrives under its own name as long as that name is free.
    std::string trashed(const std::string& name) const { return dataHome() + "/Trash/files/" + name; }
    std::string path(const std::string& rel) const { return m_temp / rel; }
    bool strayTrashInCwd() const
    {
        return fs::exists(m_temp / "cwd/files") || fs::exists(m_temp / "cwd/info");
    }

    testing::FakeDialogs m_dialogs;
    PlainWine m_wine;
    // Built from the two members above, so it has to stay below them: members are initialised in
    // the order of declaration.
    QtShell m_shell{m_dialogs, m_wine};

private:
    TempDir m_temp;
    // Empty when the variable was not set at all.
    std::optional<std::string> m_oldData;
    fs::path m_oldCwd;
};

TEST_F(TrashTest, FolderGoesToTheTrashEvenWhenTheDataFolderIsMissing)
{
    fs::create_directories(path("maps/Random Maps/sub"));
    writeFile(path("maps/Random Maps/sub/(2)Lost.scm"));
    // Guards the premise: had the setup already made the data folder, the test would pass without
    // showing that the shell creates it.
    ASSERT_FALSE(fs::exists(dataHome()));

    EXPECT_TRUE(m_shell.deleteFolderToTrash(path("maps/Random Maps")));
    EXPECT_FALSE(fs::exists(path("maps/Random Maps")));
    EXPECT_TRUE(fs::exists(trashed("Random Maps/sub/(2)Lost.scm")));
    EXPECT_FALSE(strayTrashInCwd());
}

TEST_F(TrashTest, ALinkedFolderLosesOnlyTheLink)
{
    fs::create_directories(path("elsewhere/keep"));
    writeFile(path("elsewhere/keep/map.scx"));
    // With a slash at the end, path lookup follows a link, so "maps/" means the folder `elsewhere`
    // and not the link to it. Each spelling must still remove the link alone. Each round also
    // needs the one before to have succeeded, as creating a link over an existing one throws.
    for (const char* suffix : {"", "/", "//"}) {
        fs::create_directory_symlink(path("elsewhere"), path("maps"));
        EXPECT_TRUE(m_shell.deleteFolderToTrash(path("maps") + suffix)) << "maps" << suffix;
        // symlink_status looks at the link itself. A plain exists() follows it, and would also say
        // no for a link left behind with its target gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path("maps")))) << "maps" << suffix;
        EXPECT_TRUE(fs::exists(path("elsewhere/keep/map.scx"))) << "maps" << suffix;
    }
    EXPECT_FALSE(strayTrashInCwd());
}

TEST_F(TrashTest, WithoutAUsableTrashTheFolderStaysAsItIs)
{
    // A data folder that cannot be made, because a file stands where one of its parents should be.
    writeFile(path("home"));
    fs::create_directories(path("maps/old/sub"));
    writeFile(path("maps/old/sub/map.scm"));
    fs::create_directories(path("elsewhere"));
    writeFile(path("elsewhere/map.scx"));
    // The link makes a half-done removal visible: a recursive delete used as a fallback would lose
    // sub/map.scm, and one that followed links would lose map.scx outside the folder too.
    fs::create_directory_symlink(path("elsewhere"), path("maps/old/link"));

    EXPECT_FALSE(m_shell.deleteFolderToTrash(path("maps/old")));
    EXPECT_TRUE(fs::exists(path("maps/old/sub/map.scm")));
    EXPECT_TRUE(fs::exists(path("elsewhere/map.scx")));
    EXPECT_FALSE(strayTrashInCwd());
}

TEST_F(TrashTest, OnlyFoldersAreDeleted)
{
    writeFile(path("a file"));
    for (const char* rel : {"a file", "missing", ""}) {
        // Joined to the temporary folder, an empty name would become a path that is not empty, so
        // this case passes an empty string directly.
        const std::string target = *rel != '\0' ? path(rel) : std::string();
        EXPECT_FALSE(m_shell.deleteFolderToTrash(target)) << rel;
    }
    EXPECT_TRUE(fs::exists(path("a file")));
}

// Records what the shell would have launched instead of launching it, and the boxes it showed.
struct Launches {
    std::vector<QtShell::Command> started;
    std::vector<QUrl> opened;
    testing::FakeDialogs dialogs;
    QString wine = QStringLiteral("/usr/bin/wine"); // empty: no wine on the PATH
    // What the start function reports back. The command is recorded either way, so a failed start
    // still shows up in `started`.
    bool startWorks = true;
    bool openWorks = true;
    PlainWine plainWine;
    // Points into this same object by default, and the shell's lambdas hold `this`. A copy would
    // still refer to the original, so tests use a `Launches` where it was made and keep it alive
    // as long as its shell.
    WineRunners* runners = &plainWine;

    // The lambdas read the fields when they are called, but `runners` is dereferenced here, so it
    // must be set before shell() is called. The third function finds a program by name: it knows
    // "wine" alone and answers every other name with an empty string.
    QtShell shell()
    {
        return QtShell(
            dialogs,
            {[this](const QtShell::Command& command) {
                 started.push_back(command);
                 return startWorks;
             },
             [this](const QUrl& url) {
                 opened.push_back(url);
                 return openWorks;
             },
             [this](const QString& name) { return name == QStringLiteral("wine") ? wine : QString(); }},
            *runners);
    }
};

} // namespace

// Found by googletest through argument-dependent lookup, which searches the namespace of QtShell
// but not an unnamed one inside it. That is why the unnamed namespace is closed above and opened
// again below.
void PrintTo(const QtShell::Command& command, std::ostream* out)
{
    *out << command.program;
    // Arguments are joined without quotes, so one with a space reads like two. This affects
    // failure messages only; the comparison works on the vectors.
    for (const std::string& argument : command.arguments)
        *out << " " << argument;
    *out << " in " << command.workingFolder << " prefix " << command.winePrefix;
    for (const auto& [name, value] : command.environment)
        *out << " " << name << "=" << value;
}

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

TEST(QtShellOpen, ProgramsStartInTheirFolderWindowsProgramsWithWineAndTheRestGoesToTheDesktop)
{
    TempDir temp;
    // The cases compare strings, so the root is resolved first in case the temporary folder is
    // itself reached through a link.
    const std::string root = fs::canonical(temp.path());
    const std::string games = root + "/prefix/drive_c/Games";
    fs::create_directories(games);
    fs::create_directories(root + "/prefix/dosdevices");
    // The link's target is relative to dosdevices, so c: leads to prefix/drive_c, the way Wine
    // lays out its drives.
    fs::create_directory_symlink("../drive_c", root + "/prefix/dosdevices/c:");
    // A prefix whose drive_c is a link to a disk elsewhere.
    fs::create_directories(root + "/linked");
    // Seen through this link the expected prefix is root/linked, not root/prefix: the path as
    // given decides, not where the link ends.
    fs::create_directory_symlink(root + "/prefix/drive_c", root + "/linked/drive_c");
    const auto executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
    writeFile(root + "/launcher", executable);
    writeFile(games + "/StarCraft.EXE");
    writeFile(games + "/Setup.Bat");
    writeFile(games + "/StarCraft.lnk");
    // The same kind of program as StarCraft.EXE but with the execute bit. Both go to Wine, so the
    // ending outranks the bit.
    writeFile(games + "/Runs.exe", executable);
    // In an address, '#' starts a fragment. Here it must remain part of the file name.
    writeFile(root + "/Game #1.exe");
    writeFile(root + "/notes.txt");
    // A folder with a program's ending: it goes to the desktop, so the ending alone does not make
    // something a Windows program.
    fs::create_directory(root + "/folder.exe");
    const std::string wine = "/usr/bin/wine";
    const std::string prefix = root + "/prefix";
    const std::string start = "start";
    // Wine's `start` takes a Unix path after /unix. The cases use it for the .Bat and .lnk files,
    // while an .exe is handed to Wine directly.
    const std::string unix = "/unix";
    struct Case {
        std::string target;
        std::vector<QtShell::Command> started;
        QUrl opened;
    };
    // A command lists program, arguments, working folder and prefix. For games/Setup.Bat that is
    // wine, {start, /unix, the file}, the Games folder and root/prefix. Outside a prefix the last
    // is empty, as for "Game #1.exe". The working folder keeps the spelling of the target, so a
    // path through dosdevices/c: stays one. An empty address means the desktop is not asked, and
    // QUrl lowers the scheme, so "HTTP:" arrives as "http:".
    const Case cases[] = {
        {root + "/launcher", {{(root + "/launcher"), {}, (root), {}}}, {}},
        {games + "/StarCraft.EXE", {{wine, {(games + "/StarCraft.EXE")}, (games), prefix}}, {}},
        {games + "/Runs.exe", {{wine, {(games + "/Runs.exe")}, (games), prefix}}, {}},
        {games + "/Setup.Bat", {{wine, {start, unix, (games + "/Setup.Bat")}, (games), prefix}}, {}},
        {games + "/StarCraft.lnk", {{wine, {start, unix, (games + "/StarCraft.lnk")}, (games), prefix}}, {}},
        {root + "/prefix/dosdevices/c:/Games/StarCraft.EXE",
         {{wine,
           {(root + "/prefix/dosdevices/c:/Games/StarCraft.EXE")},
           (root + "/prefix/dosdevices/c:/Games"),
           prefix}},
         {}},
        {root + "/linked/drive_c/Games/StarCraft.EXE",
         {{wine,
           {(root + "/linked/drive_c/Games/StarCraft.EXE")},
           (root + "/linked/drive_c/Games"),
           (root + "/linked")}},
         {}},
        {root + "/Game #1.exe", {{wine, {(root + "/Game #1.exe")}, (root), {}}}, {}},
        {root + "/notes.txt", {}, QUrl::fromLocalFile(q(root + "/notes.txt"))},
        {root + "/folder.exe", {}, QUrl::fromLocalFile(q(root + "/folder.exe"))},
        {"https://example.org/maps?x=1#top", {}, QUrl(QStringLiteral("https://example.org/maps?x=1#top"))},
        {"HTTP://example.org/", {}, QUrl(QStringLiteral("http://example.org/"))},
        {"mailto:maps@example.org", {}, QUrl(QStringLiteral("mailto:maps@example.org"))},
    };
    for (const Case& c : cases) {
        Launches launches;
        launches.shell().open(c.target);
        EXPECT_EQ(launches.started, c.started) << c.target;
        EXPECT_EQ(launches.opened, c.opened.isEmpty() ? std::vector<QUrl>{} : std::vector<QUrl>{c.opened})
            << c.target;
        EXPECT_TRUE(launches.dialogs.shown.empty()) << c.target;
    }
}

TEST(QtShellOpen, WhatNothingCanOpenIsNamedInAWarningWithTheReason)
{
    TempDir temp;
    writeFile(temp / "StarCraft.exe");
    writeFile(temp / "notes.txt");
    writeFile(temp / "launcher", fs::perms::owner_all);
    struct Case {
        std::string target;
        bool wine;
        bool startWorks;
        bool openWorks;
        std::string reason; // empty: no box
    };
    // The flags show which fallbacks exist. Without Wine, StarCraft.exe is offered to the desktop,
    // and a box appears only if that fails too. With Wine present but failing to start, there is a
    // box even though the desktop could have opened the file. A native launcher that does not
    // start does get that second chance. An empty target does nothing and shows nothing.
    const Case cases[] = {
        {temp / "missing.exe", true, true, true, "The file does not exist."},
        {temp / "StarCraft.exe", false, true, false,
         "Wine is not installed, and no other program is set to open Windows programs."},
        {temp / "StarCraft.exe", false, true, true, ""},
        {temp / "StarCraft.exe", true, false, true, "Wine did not start."},
        {temp / "notes.txt", true, true, false, "No program is set to open files of this kind."},
        {temp / "launcher", true, false, false, "No program is set to open files of this kind."},
        {temp / "launcher", true, false, true, ""},
        {"mailto:maps@example.org", true, true, false, "No program is set to open addresses of this kind."},
        {"", true, true, false, ""},
    };
    for (const Case& c : cases) {
        Launches launches;
        launches.wine = c.wine ? QStringLiteral("/usr/bin/wine") : QString();
        launches.startWorks = c.startWorks;
        launches.openWorks = c.openWorks;
        launches.shell().open(c.target);
        // Built for each case but compared only when a reason is given; otherwise no box at all is
        // expected.
        const std::vector<testing::FakeDialogs::Shown> box{
            {"warning", "Cannot open \"" + c.target + "\".\n\n" + c.reason}};
        EXPECT_EQ(launches.dialogs.shown, c.reason.empty() ? std::vector<testing::FakeDialogs::Shown>{} : box)
            << c.target;
    }
}

// The shell starts what the runners say: a launcher's own command line, a named Wine, the wine on the PATH,
// or nothing and a box that says why.
TEST(QtShellOpen, WindowsProgramsStartAsTheRunnersSay)
{
    // Gives the prepared answer whatever the program, and keeps the path it was asked about, so
    // the shell's part is tested apart from the rules that choose a Wine.
    struct Runners final : WineRunners {
        WineStart answer;
        std::string asked;
        WineStart startFor(const std::string& program) override
        {
            asked = program;
            return answer;
        }
    } runners;
    TempDir temp;
    const std::string program = temp / "StarCraft.exe";
    writeFile(program);
    using How = WineStart::How;
    const QtShell::Command launcher{"/bin/lutris", {"lutris:rungame/starcraft"}, temp.path(), {}, {}};
    const QtShell::Command ownWine{"/runners/wine", {program}, temp.path(), "/prefix", {}};
    const QtShell::Command pathWine{"/usr/bin/wine", {program}, temp.path(), "/prefix", {}};
    struct Case {
        const char* what;
        WineStart answer;
        bool startWorks;
        std::vector<QtShell::Command> started;
        std::string reason; // empty: no box
    };
    // The last field of an answer is the launcher's name, which turns a failed start into "Lutris
    // did not start." An empty program together with How::Wine leaves the choice to the shell,
    // which looks up "wine" and gets /usr/bin/wine. A refusal starts nothing, and its text becomes
    // the reason in the box.
    const Case cases[] = {
        {"launcher",
         {How::Launcher, "/bin/lutris", {"lutris:rungame/starcraft"}, temp.path(), {}, {}, "Lutris"},
         true,
         {launcher},
         ""},
        {"launcher fails",
         {How::Launcher, "/bin/lutris", {"lutris:rungame/starcraft"}, temp.path(), {}, {}, "Lutris"},
         false,
         {launcher},
         "Lutris did not start."},
        {"own wine",
         {How::Wine, "/runners/wine", {program}, temp.path(), "/prefix", {}, {}},
         true,
         {ownWine},
         ""},
        {"wine on the PATH",
         {How::Wine, "", {program}, temp.path(), "/prefix", {}, {}},
         true,
         {pathWine},
         ""},
        {"refused",
         {How::Refused, {}, {}, {}, {}, "Start it from Steam.", "Steam"},
         true,
         {},
         "Start it from Steam."},
    };
    for (const Case& c : cases) {
        Launches launches;
        launches.startWorks = c.startWorks;
        launches.runners = &runners;
        runners.answer = c.answer;
        launches.shell().open(program);
        EXPECT_EQ(runners.asked, program) << c.what;
        EXPECT_EQ(launches.started, c.started) << c.what;
        // Holds for the failed launcher and the refusal as well: once the runners have answered,
        // the desktop is not asked instead.
        EXPECT_TRUE(launches.opened.empty()) << c.what;
        const std::vector<testing::FakeDialogs::Shown> box{
            {"warning", "Cannot open \"" + program + "\".\n\n" + c.reason}};
        EXPECT_EQ(launches.dialogs.shown, c.reason.empty() ? std::vector<testing::FakeDialogs::Shown>{} : box)
            << c.what;
    }
}

// The real way out: a stand-in for wine on the PATH writes down how it was started.
TEST(QtShellOpen, WineStartsDetachedWithThePrefixAndTheProgramsFolder)
{
    TempDir temp;
    const std::string root = fs::canonical(temp.path());
    const std::string games = root + "/my prefix/drive_c/Program Files/StarCraft";
    fs::create_directories(games);
    fs::create_directory(root + "/bin");
    writeFile(games + "/StarCraft.exe");
    const std::string record = root + "/record";
    // The script writes to a second name and renames it at the end, so `record` appears in one
    // step with all its lines and the loop below cannot read it half written.
    std::ofstream(root + "/bin/wine")
        << "#!/bin/sh\n{ pwd; echo \"$WINEPREFIX\"; printf '%s\\n' \"$@\"; } > '" << record << ".tmp'\nmv '"
        << record << ".tmp' '" << record << "'\n";
    fs::permissions(root + "/bin/wine", fs::perms::owner_all);
    const std::string oldPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", (root + "/bin:" + oldPath).c_str(), 1);
    testing::FakeDialogs dialogs;
    PlainWine wine;
    QtShell(dialogs, wine).open(games + "/StarCraft.exe");
    ::setenv("PATH", oldPath.c_str(), 1);

    // A detached process leaves nothing to wait on, so the test polls: at most 1000 times 10 ms,
    // about ten seconds, and it goes on as soon as the file is there. If it never comes, the
    // strings below stay empty and the comparisons fail.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        ::usleep(10000);
    std::ifstream in(record);
    std::string cwd, prefix, argument;
    // Read in the order the script writes: working folder, prefix, then the first argument. The
    // spaces in "my prefix" and "Program Files" would show up here if a path were split on the
    // way.
    std::getline(in, cwd);
    std::getline(in, prefix);
    std::getline(in, argument);
    EXPECT_EQ(cwd, games);
    EXPECT_EQ(prefix, root + "/my prefix");
    EXPECT_EQ(argument, games + "/StarCraft.exe");
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace zelvane
