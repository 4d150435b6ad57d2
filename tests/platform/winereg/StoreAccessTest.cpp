#include "platform/winereg/WineRegistry.h"

#include "StoreTestFiles.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvane {
namespace {

using testing::kGameKeyPath;
using testing::readBytes;
using testing::TempDir;

constexpr uid_t kNobody = 65534;

// Root may write any file whatever its permissions, so as root the scenario runs in a child that gives up
// root first. Its first complaint, empty when all held; nothing when root could not be given up.
std::optional<std::string> runWithoutRoot(const std::function<std::string()>& scenario)
{
    if (::geteuid() != 0)
        return scenario();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::access("/", W_OK) != 0;
        std::string result = dropped ? scenario() : std::string(1, '\x01');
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

std::string writeFailureOf(SettingsKey& key, const std::string& name)
{
    try {
        key.writeString(name, "C:\\other");
        return "the write went through";
    } catch (const StoreError& error) {
        return error.what() == failedToSetDataMessage(name) ? "" : std::string("message: ") + error.what();
    }
}

// The file or its folder may not be written: no key opens, and the file stays as it is.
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
    if (store.openKey(StoreRoot::LocalMachine, kGameKeyPath, false) ||
        store.openKey(StoreRoot::LocalMachine, kGameKeyPath, true))
        return "a key opened in " + folder;
    std::string failure = writeFailureOf(*early, "InstallPath");
    if (!failure.empty())
        return failure;
    return readBytes(file) == before ? "" : "the file changed in " + folder;
}

TEST(StoreAccess, ReadOnlyFilesOpenNoKeyAndStayAsTheyAre)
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
