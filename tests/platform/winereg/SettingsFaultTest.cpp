// The settings store under the faults of a real machine: odd files in its place, writers killed midway, a
// full disk, links, and files far larger than its own.
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/HangGuard.h"
#include "fakes/TempDir.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/WineRegistry.h"

#include "StoreTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;

// What the program's own settings hold in the file, or why they cannot be read.
struct Saved {
    std::string exe, ext, window;
    bool operator==(const Saved&) const = default;
};

std::optional<Saved> savedIn(const std::string& file)
{
    std::optional<reg::Hive> hive = reg::Hive::parse(readBytes(file));
    if (!hive)
        return std::nullopt;
    reg::KeyValues values = hive->values(kProgramKey);
    auto text = [&](const char* name) {
        return values.contains(name) ? values.text(name).value_or("?") : std::string("<none>");
    };
    return Saved{text("StarcraftExe"), text("Extensions"), text("Windowname")};
}

// The names in a folder that are neither the settings files nor their lock files.
std::vector<std::string> strayFilesIn(const std::string& folder)
{
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        if (name != "user.reg" && name != "user.reg.lock" && name != "system.reg" &&
            name != "system.reg.lock")
            stray.push_back(name);
    }
    return stray;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

class SettingsFaultTest : public ::testing::Test {
protected:
    std::string folder() const { return m_dir / "zelvane"; }
    std::string userFile() const { return folder() + "/user.reg"; }

    void save(const std::string& tag) { m_registry.SaveSettings("exe-" + tag, "ext-" + tag, "win-" + tag); }
    static Saved tagged(const std::string& tag) { return {"exe-" + tag, "ext-" + tag, "win-" + tag}; }

    std::string saveFailure(const std::string& tag)
    {
        try {
            save(tag);
            return "saved";
        } catch (const StoreError& error) {
            return error.what();
        }
    }

    TempDir m_dir;
    WineRegistryStore m_store{m_dir / "zelvane"};
    FakeDialogs m_dialogs;
    FakeMainView m_view;
    FakeGameFolders m_gameFolders;
    FScRegistry m_registry{m_store, m_dialogs, m_view, m_gameFolders};
};

TEST_F(SettingsFaultTest, SpecialFilesInPlaceOfTheStoreReadAsUnreadable)
{
    fs::create_directories(folder());
    ASSERT_EQ(::mkfifo(userFile().c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder() + "/system.reg").c_str(), 0600), 0);
    // A hang shows as the alarm ending the child.
    EXPECT_EQ(runGuarded([&] {
                  m_registry.LoadSettings();
                  std::string installPath = m_registry.GetInstallPath(); // asks; the fake answers No
                  bool failed =
                      saveFailure("new").starts_with("Failed to set data for 'StarcraftExe'\n\nThe "
                                                     "settings file " +
                                                     userFile() + " cannot be read: not a regular file.");
                  return m_registry.StarcraftExe.empty() && installPath.empty() && failed ? 0 : 1;
              }),
              0);
    struct stat info {};
    ASSERT_EQ(::lstat(userFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
    EXPECT_EQ(strayFilesIn(folder()), std::vector<std::string>{});
}

// A save reads the file when it opens the key and again under the lock, so that what another writer saved
// in between is kept, and replaces it once.
TEST_F(SettingsFaultTest, ASaveReadsTheFileUnderTheLockAndReplacesItOnce)
{
    save("old");
    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder().c_str(), IN_OPEN | IN_MOVED_TO), 0);

    save("new");

    int reads = 0, replacements = 0;
    alignas(inotify_event) char buffer[1 << 14];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            bool isFile = event->len > 0 && std::string(event->name) == "user.reg";
            reads += isFile && (event->mask & IN_OPEN) != 0;
            replacements += isFile && (event->mask & IN_MOVED_TO) != 0;
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(savedIn(userFile()), tagged("new"));
}

TEST_F(SettingsFaultTest, AWriterKilledAnywhereLeavesAllOldOrAllNewAndNoLitter)
{
    save("0");
    std::mt19937 random(20260615);
    int killedWithLitter = 0;
    for (int round = 1; round <= 150; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i)
                save(std::to_string(round) + "." + std::to_string(i));
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        std::optional<Saved> saved = savedIn(userFile());
        ASSERT_TRUE(saved) << "round " << round << ": the file does not parse";
        std::string tag = saved->exe.substr(4);
        EXPECT_EQ(*saved, tagged(tag)) << "round " << round << ": mixed values";
        killedWithLitter += !strayFilesIn(folder()).empty();
    }
    save("last");
    EXPECT_EQ(savedIn(userFile()), tagged("last"));
    EXPECT_EQ(strayFilesIn(folder()), std::vector<std::string>{})
        << "litter after " << killedWithLitter << " kills left some";
}

TEST_F(SettingsFaultTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    save("old");
    // Other keys make the file larger than the disk has room for.
    auto key = m_store.openKey(StoreRoot::CurrentUser, "\\Software\\Other", true);
    key->writeString("Padding", std::string(20000, 'x'));
    std::string before = readBytes(userFile());

    EXPECT_EQ(runGuarded([&] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{8192, 8192};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  std::string failure = saveFailure("new");
                  return failure.starts_with("Failed to set data for 'StarcraftExe'\n\nThe settings file " +
                                             userFile() + " cannot be replaced: File too large")
                             ? 0
                             : 1;
              }),
              0);
    EXPECT_EQ(readBytes(userFile()), before);
    EXPECT_EQ(strayFilesIn(folder()), std::vector<std::string>{});
}

// A file cut short (a disk that filled, a copy that stopped) is said once at start, and each save says why it
// is not written; what was in it is never overwritten.
TEST_F(SettingsFaultTest, ATruncatedFileIsSaidAtStartAndNeverWritten)
{
    save("old");
    std::string whole = readBytes(userFile());
    std::string cut = whole.substr(0, whole.find("exe-old") + 3);
    writeBytes(userFile(), cut);
    const std::string why = "The settings file " + userFile() +
                            " cannot be read: line 5 is not understood. Nothing is saved into it until it is "
                            "mended.";

    EXPECT_EQ(unreadableSettingsWarning(folder()),
              why +
                  " Its settings are not used. If you want Zelvane to keep settings of its own instead, move "
                  "the file away: Zelvane then makes a new one at " +
                  userFile() + ".");
    m_registry.LoadSettings();
    EXPECT_EQ(m_registry.StarcraftExe, "");
    EXPECT_EQ(saveFailure("new"), "Failed to set data for 'StarcraftExe'\n\n" + why);
    EXPECT_EQ(readBytes(userFile()), cut);
    EXPECT_EQ(unreadableSettingsWarning(m_dir / "elsewhere"), "") << "no files yet: nothing to say";
}

// An editor or a stopped process keeps the lock: the save gives up soon and says who holds the file.
TEST_F(SettingsFaultTest, ALockHeldByAnotherProgramFailsTheSaveAndSaysSo)
{
    save("old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = ::open((userFile() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        ssize_t told = ::write(ready[1], locked ? "1" : "0", 1);
        ::pause();
        ::_exit(told == 1 ? 0 : 1);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, '1');

    EXPECT_EQ(runGuarded(
                  [&] {
                      return saveFailure("new") ==
                                     failedToSetDataMessage(
                                         "StarcraftExe",
                                         "The settings file " + userFile() +
                                             " is held by another program, which keeps its lock "
                                             "file " +
                                             userFile() +
                                             ".lock locked; try again once that program is "
                                             "done with it.")
                                 ? 0
                                 : 1;
                  },
                  10),
              0);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(savedIn(userFile()), tagged("old"));
    save("after");
    EXPECT_EQ(savedIn(userFile()), tagged("after")) << "the lock is free again";
}

// The file stays its owner's too: root saving a player's settings (through sudo, or a link into their
// dotfiles) must not take it from them.
TEST_F(SettingsFaultTest, ALinkedStoreFileIsReplacedWhereItPointsAndStaysItsOwners)
{
    std::string dotfiles = m_dir / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(folder());
    save("old");
    fs::rename(userFile(), dotfiles + "/zelvane.reg");
    fs::create_symlink("../dotfiles/zelvane.reg", userFile());
    constexpr uid_t kPlayer = 65534;
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // The lock file goes to the owner of the settings folder, who must be able to open it next time.
        ASSERT_EQ(::chown((dotfiles + "/zelvane.reg").c_str(), kPlayer, kPlayer), 0);
        ASSERT_EQ(::chown(folder().c_str(), kPlayer, kPlayer), 0);
        fs::remove(userFile() + ".lock");
    }
    ASSERT_EQ(::chmod((dotfiles + "/zelvane.reg").c_str(), 0640), 0);

    save("new");
    m_registry.LoadSettings();

    struct stat info {};
    ASSERT_EQ(::stat((dotfiles + "/zelvane.reg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (asRoot) {
        EXPECT_TRUE(info.st_uid == kPlayer && info.st_gid == kPlayer) << info.st_uid << ":" << info.st_gid;
        ASSERT_EQ(::stat((userFile() + ".lock").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kPlayer) << "the lock file";
    }

    EXPECT_TRUE(fs::is_symlink(userFile())) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(userFile()), "../dotfiles/zelvane.reg");
    EXPECT_EQ(savedIn(dotfiles + "/zelvane.reg"), tagged("new"));
    EXPECT_EQ(m_registry.StarcraftExe, "exe-new");
    EXPECT_EQ(strayFilesIn(dotfiles), std::vector<std::string>{"zelvane.reg"});

    // A link whose target does not exist yet gets its file where it points.
    fs::remove(dotfiles + "/zelvane.reg");
    save("fresh");
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_EQ(savedIn(dotfiles + "/zelvane.reg"), tagged("fresh"));
}

TEST_F(SettingsFaultTest, FilesBesideTheSettingsSurviveSavesAndOnlyOurLeftoversGo)
{
    // A person's files named after the settings file `name`, our leftover beside it, and what must stay.
    auto layOut = [](const std::string& where, const std::string& name) {
        std::vector<std::string> stays{name + ".backup", name + ".240101", name + ".orig01",
                                       "." + name + ".zelvane-notes.txt", "system.reg.abc123"};
        for (const std::string& file : stays)
            writeBytes(where + "/" + file, "a person's file");
        writeBytes(where + "/." + name + ".zelvane-Ab12Cd.tmp", "left by a writer that was killed");
        return stays;
    };
    fs::create_directories(folder());
    std::vector<std::string> stays = layOut(folder(), "user.reg");
    // A temporary file still being written by another writer: its lock is held.
    std::string busy = folder() + "/.user.reg.zelvane-Xy98Zw.tmp";
    writeBytes(busy, "being written");
    int busyFd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
    save("plain");
    ::close(busyFd);
    stays.insert(stays.end(), {".user.reg.zelvane-Xy98Zw.tmp", "user.reg", "user.reg.lock"});
    EXPECT_THAT(namesIn(folder()), ::testing::UnorderedElementsAreArray(stays));

    // Through a link, beside the file it names: a dotfiles repository.
    std::string dotfiles = m_dir / "dotfiles";
    fs::create_directories(dotfiles);
    fs::rename(userFile(), dotfiles + "/zelvane.reg");
    fs::create_symlink("../dotfiles/zelvane.reg", userFile());
    std::vector<std::string> staysThere = layOut(dotfiles, "zelvane.reg");
    save("linked");
    staysThere.push_back("zelvane.reg");
    EXPECT_THAT(namesIn(dotfiles), ::testing::UnorderedElementsAreArray(staysThere));
    EXPECT_EQ(savedIn(dotfiles + "/zelvane.reg"), tagged("linked"));
}

} // namespace
} // namespace zelvane::testing
