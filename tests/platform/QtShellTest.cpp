/*
 * Checks two jobs of QtShell on real files: putting folders in the trash and opening targets. The
 * trash tests move the data folder and the working directory into a temporary folder, then compare
 * the file system before and after the call. The open tests pass in callbacks in place of starting
 * a program and opening a URL; these note their arguments, so a test can see which of the two ways
 * was chosen.
 */
#include "platform/qt/QtShell.h"

#include "fakes/TempDir.h"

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

void writeFile(const std::string& path, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
    std::ofstream(path) << "data";
    fs::permissions(path, perms);
}

// Points the desktop's data folder (and with it the trash) at a place of the test's own, and runs the
// test from another, so that a stray ./files shows up where the test can see it.
class TrashTest : public ::testing::Test {
protected:
    // Saves the old variable and working directory before changing either. The data folder itself
    // is not created, and the first test depends on that.
    void SetUp() override
    {
        const char* data = ::getenv("XDG_DATA_HOME");
        m_oldData = data != nullptr ? std::optional<std::string>(data) : std::nullopt;
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        m_oldCwd = fs::current_path();
        fs::create_directory(m_temp / "cwd");
        fs::current_path(m_temp / "cwd");
    }
    void TearDown() override
    {
        // Steps out of the temporary folder while it still exists, as the members are destroyed
        // only after TearDown().
        fs::current_path(m_oldCwd);
        // An unset variable is unset again rather than left empty, which is why the old value is
        // optional.
        if (m_oldData)
            ::setenv("XDG_DATA_HOME", m_oldData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    std::string dataHome() const { return m_temp / "home/.local/share"; }
    std::string trashed(const std::string& name) const { return dataHome() + "/Trash/files/" + name; }
    std::string path(const std::string& rel) const { return m_temp / rel; }
    bool strayTrashInCwd() const
    {
        return fs::exists(m_temp / "cwd/files") || fs::exists(m_temp / "cwd/info");
    }

    QtShell m_shell;

private:
    TempDir m_temp;
    std::optional<std::string> m_oldData;
    fs::path m_oldCwd;
};

TEST_F(TrashTest, FolderGoesToTheTrashEvenWhenTheDataFolderIsMissing)
{
    fs::create_directories(path("maps/Random Maps/sub"));
    writeFile(path("maps/Random Maps/sub/(2)Lost.scm"));
    // Makes sure the call below really starts without a data folder.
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
    // With a slash at its end, a path to a link resolves to the folder behind it, so all three
    // spellings must be seen to remove just the link. Each round makes the link again, and that
    // throws if the round before left it in place.
    for (const char* suffix : {"", "/", "//"}) {
        fs::create_directory_symlink(path("elsewhere"), path("maps"));
        EXPECT_TRUE(m_shell.deleteFolderToTrash(path("maps") + suffix)) << "maps" << suffix;
        // symlink_status() looks at the link itself; a plain exists() would follow it and also
        // call a dangling link gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path("maps")))) << "maps" << suffix;
        EXPECT_TRUE(fs::exists(path("elsewhere/keep/map.scx"))) << "maps" << suffix;
    }
    EXPECT_FALSE(strayTrashInCwd());
}

TEST_F(TrashTest, WithoutAUsableTrashTheFolderIsDeletedForGood)
{
    // A data folder that cannot be made, because a file stands where one of its parents should be.
    writeFile(path("home"));
    fs::create_directories(path("maps/old/sub"));
    writeFile(path("maps/old/sub/map.scm"));
    fs::create_directories(path("elsewhere"));
    writeFile(path("elsewhere/map.scx"));
    // A recursive delete that went through this link would take elsewhere/map.scx with it.
    fs::create_directory_symlink(path("elsewhere"), path("maps/old/link"));

    EXPECT_TRUE(m_shell.deleteFolderToTrash(path("maps/old")));
    EXPECT_FALSE(fs::exists(path("maps/old")));
    EXPECT_TRUE(fs::exists(path("elsewhere/map.scx"))) << "links inside are not followed";
    EXPECT_FALSE(strayTrashInCwd());
}

TEST_F(TrashTest, OnlyFoldersAreDeleted)
{
    writeFile(path("a file"));
    for (const char* rel : {"a file", "missing", ""}) {
        // path("") would be built from the temporary folder and so name a real one; the empty case
        // must hand over an empty string.
        const std::string target = *rel != '\0' ? path(rel) : std::string();
        EXPECT_FALSE(m_shell.deleteFolderToTrash(target)) << rel;
    }
    EXPECT_TRUE(fs::exists(path("a file")));
}

// Records what the shell would have launched instead of launching it.
struct Launches {
    std::vector<std::pair<QString, QString>> started;
    std::vector<QUrl> opened;
    bool startWorks = true;

    // The callbacks hold a pointer to this object, so it must outlive the shell and must not be
    // moved meanwhile. `startWorks` is read when a start is tried, so a test can set it up to
    // then.
    QtShell shell()
    {
        return QtShell(
            [this](const QString& program, const QString& folder) {
                // The attempt is noted even when it is to fail, so `started` counts tries and not
                // successes.
                started.emplace_back(program, folder);
                return startWorks;
            },
            [this](const QUrl& url) {
                opened.push_back(url);
                return true;
            });
    }
};

TEST(QtShellOpen, ProgramsStartInTheirFolderAndEverythingElseGoesToTheDesktop)
{
    TempDir temp;
    const auto executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
    writeFile(temp / "launcher", executable);
    // The # is there because it would begin a fragment if the path were pasted into a URL as it
    // is; the expected value comes from QUrl::fromLocalFile(), which keeps it in the path.
    writeFile(temp / "Game #1.exe");
    fs::create_directory(temp / "folder.exe");
    // With the execute bit set on a folder too, the bit alone cannot be what makes a target a
    // program.
    fs::permissions(temp / "folder.exe", fs::perms::owner_all);
    struct Case {
        std::string target;
        bool started;
        // Empty when nothing should reach the desktop.
        QUrl opened;
    };
    const QString root = QString::fromStdString(temp.path());
    // Only the first target is a regular file with the execute bit, so only it is started; the
    // .exe ending makes no difference. QUrl puts schemes in lower case, hence "http" as the
    // expected form of "HTTP".
    const Case cases[] = {
        {temp / "launcher", true, {}},
        {temp / "Game #1.exe", false, QUrl::fromLocalFile(root + QStringLiteral("/Game #1.exe"))},
        {temp / "folder.exe", false, QUrl::fromLocalFile(root + QStringLiteral("/folder.exe"))},
        {"https://example.org/maps?x=1#top", false, QUrl(QStringLiteral("https://example.org/maps?x=1#top"))},
        {"HTTP://example.org/", false, QUrl(QStringLiteral("http://example.org/"))},
        {"mailto:maps@example.org", false, QUrl(QStringLiteral("mailto:maps@example.org"))},
    };
    for (const Case& c : cases) {
        Launches launches;
        launches.shell().open(c.target);
        EXPECT_EQ(launches.started.size(), c.started ? 1u : 0u) << c.target;
        EXPECT_EQ(launches.opened, c.opened.isEmpty() ? std::vector<QUrl>{} : std::vector<QUrl>{c.opened})
            << c.target;
    }
}

TEST(QtShellOpen, AProgramStartsInItsOwnFolderOrFallsBackToTheDesktop)
{
    TempDir temp;
    fs::create_directory(temp / "bin");
    writeFile(temp / "bin/launcher", fs::perms::owner_all);
    const QString program = QString::fromStdString(temp / "bin/launcher");
    // When the start works nothing goes to the desktop; when it fails, the one attempt is followed
    // by one opened URL.
    for (bool startWorks : {true, false}) {
        Launches launches;
        launches.startWorks = startWorks;
        launches.shell().open(temp / "bin/launcher");
        ASSERT_EQ(launches.started.size(), 1u);
        EXPECT_EQ(launches.started[0].first, program);
        EXPECT_EQ(launches.started[0].second, QString::fromStdString(temp / "bin"));
        EXPECT_EQ(launches.opened.size(), startWorks ? 0u : 1u);
    }
}

} // namespace
} // namespace zelvane
