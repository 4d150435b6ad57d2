#include "platform/winereg/WineRegistry.h"

#include "StoreTestFiles.h"
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvane {
namespace {

using testing::kGameKeyPath;
using testing::kProgramKeyPath;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

constexpr uid_t kNobody = 65534;

// Runs `scenario` in a child that first takes on what the scenario needs (`become`). Its first complaint,
// empty when all held; nothing when the child could not become so.
std::optional<std::string> runInChild(const std::function<bool()>& become,
                                      const std::function<std::string()>& scenario)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string result = become() ? scenario() : std::string(1, '\x01');
        ssize_t written = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string result = readBytes("/proc/self/fd/" + std::to_string(pipeFds[0]));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (result == std::string(1, '\x01'))
        return std::nullopt;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed: " + result;
}

// Root may write any file whatever its permissions, so as root the scenario runs in a child that gives up
// root first; nothing when root could not be given up.
std::optional<std::string> runWithoutRoot(const std::function<std::string()>& scenario)
{
    if (::geteuid() != 0)
        return scenario();
    return runInChild(
        [] { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::access("/", W_OK) != 0; },
        scenario);
}

// `folder` read-only for this process alone, root included, as a read-only file system holds it: a bind
// mount in a mount namespace of its own.
bool mountReadOnly(const std::string& folder)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The player's settings as the program loads them, and what a save of them then says; "" when all held.
std::string settingsUsedAndSaveRefused(const std::string& folder, const std::string& why)
{
    WineRegistryStore store(folder);
    testing::FakeDialogs dialogs;
    testing::FakeMainView view;
    testing::FakeGameFolders gameFolders;
    FScRegistry registry(store, dialogs, view, gameFolders);
    registry.LoadSettings();
    if (registry.StarcraftExe != "C:\\sc.exe" || registry.WindowName != "Brood War")
        return "the settings were not used: '" + registry.WindowName + "'";
    try {
        registry.SaveSettings("C:\\other.exe", "All", "Chat");
        return "saved";
    } catch (const StoreError& error) {
        std::string expected =
            failedToSetDataMessage("StarcraftExe", "The settings file " + folder + "/user.reg " + why + ".");
        return error.what() == expected ? "" : std::string("message: ") + error.what();
    }
}

void writePlayerSettings(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    writeBytes(folder + "/user.reg",
               "WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 1\n"
               "\"StarcraftExe\"=\"C:\\\\sc.exe\"\n\"Windowname\"=\"Brood War\"\n");
}

std::string writeFailureOf(SettingsKey& key, const std::string& name)
{
    try {
        key.writeString(name, "C:\\other");
        return "the write went through";
    } catch (const StoreError& error) {
        std::string message = error.what();
        return message.starts_with(failedToSetDataMessage(name, "The settings file "))
                   ? ""
                   : "message: " + message;
    }
}

// The file or its folder may not be written: its keys open and read, a key cannot be added, a write says why
// naming the file, and the file stays as it is.
std::string readOnlyScenario(const std::string& base, const char* label, mode_t fileMode, mode_t folderMode)
{
    std::string folder = base + "/" + label;
    std::string file = folder + "/system.reg";
    WineRegistryStore store(folder);
    auto early = store.openKey(StoreRoot::LocalMachine, kGameKeyPath, true);
    if (!early)
        return "could not set up " + folder;
    early->writeString("InstallPath", "C:\\Starcraft");
    std::string before = readBytes(file);
    if (::chmod(file.c_str(), fileMode) != 0 || ::chmod(folder.c_str(), folderMode) != 0)
        return "chmod failed";
    for (bool create : {false, true}) {
        auto key = store.openKey(StoreRoot::LocalMachine, kGameKeyPath, create);
        if (!key || key->readString("InstallPath") != "C:\\Starcraft")
            return "the key was not read in " + folder;
    }
    const std::string why = "The settings file " + file + " cannot be written: Permission denied.";
    if (store.openKey(StoreRoot::LocalMachine, "\\Added", true) || store.lastOpenFailure() != why)
        return "adding a key: " + store.lastOpenFailure();
    try {
        early->writeString("InstallPath", "C:\\other");
        return "the write went through in " + folder;
    } catch (const StoreError& error) {
        if (error.what() != failedToSetDataMessage("InstallPath", why))
            return std::string("message: ") + error.what();
    }
    return readBytes(file) == before ? "" : "the file changed in " + folder;
}

TEST(StoreAccess, ReadOnlyFilesAreReadAndTheirWritesSayWhy)
{
    TempDir dir;
    // The child that gave up root must be able to make its own folders here.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::optional<std::string> complaint = runWithoutRoot([&] {
        return readOnlyScenario(dir.path(), "file-read-only", 0444, 0755) +
               readOnlyScenario(dir.path(), "folder-read-only", 0644, 0555);
    });
    if (!complaint)
        GTEST_SKIP() << "running as root and root could not be given up";
    EXPECT_EQ(*complaint, "");
}

// A dotfiles store mounted read-only, or a read-only file system: root cannot write it either.
TEST(StoreAccess, SettingsOnAReadOnlyMountAreUsedAndASaveSaysWhy)
{
    TempDir dir;
    writePlayerSettings(dir / "zelvane");
    std::string before = readBytes(dir / "zelvane/user.reg");
    std::optional<std::string> complaint = runInChild(
        [&] { return mountReadOnly(dir / "zelvane"); },
        [&] {
            return settingsUsedAndSaveRefused(dir / "zelvane", "cannot be written: Read-only file system");
        });
    if (!complaint)
        GTEST_SKIP() << "no mount namespace of our own (needs root)";
    EXPECT_EQ(*complaint, "");
    EXPECT_EQ(readBytes(dir / "zelvane/user.reg"), before);
}

// Settings kept by another user (a shared machine's defaults, a home mounted from elsewhere), readable by
// all.
TEST(StoreAccess, AnotherUsersReadOnlySettingsAreUsedAndASaveSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be another user";
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    writePlayerSettings(dir / "zelvane");
    ::chmod((dir / "zelvane/user.reg").c_str(), 0644);
    std::optional<std::string> complaint = runWithoutRoot(
        [&] { return settingsUsedAndSaveRefused(dir / "zelvane", "cannot be written: Permission denied"); });
    ASSERT_TRUE(complaint) << "root could not be given up";
    EXPECT_EQ(*complaint, "");
}

TEST(StoreAccess, AFolderThatCannotBeMadeRefusesWrites)
{
    TempDir dir;
    WineRegistryStore store(dir / "config/zelvane");
    auto key = store.openKey(StoreRoot::LocalMachine, kGameKeyPath, true);
    ASSERT_NE(key, nullptr);

    // A plain file now sits where the folder was: nothing can be created below it, not even by root.
    std::filesystem::remove_all(dir / "config");
    testing::writeBytes(dir / "config", "not a folder");
    EXPECT_EQ(writeFailureOf(*key, "InstallPath"), "");
    EXPECT_EQ(store.openKey(StoreRoot::LocalMachine, kGameKeyPath, true), nullptr);
    EXPECT_EQ(readBytes(dir / "config"), "not a folder");
}

TEST(StoreAccess, DefaultFolderFollowsXdgConfigHome)
{
    std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/player", 1);

    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(defaultSettingsFolder(), "/xdg/config/zelvane");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // invalid: ignored
    EXPECT_EQ(defaultSettingsFolder(), "/home/player/.config/zelvane");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsFolder(), "/home/player/.config/zelvane");

    ::setenv("HOME", savedHome.c_str(), 1);
    if (!savedXdg.empty())
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

} // namespace
} // namespace zelvane
