#include "platform/winereg/WineRegistry.h"

#include "platform/posix/FileReplace.h"
#include "platform/posix/HomeFolder.h"
#include "platform/posix/WholeFile.h"
#include "platform/winereg/RegHive.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

// Why an operation on a registry file failed, in a sentence for the user that names the file.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string systemReason(int error)
{
    return std::strerror(error);
}

// Another writer of ours holds the lock for milliseconds. One that keeps it longer is another program (an
// editor, a synchronising tool, a stopped process), and the interface thread that saves must not stall on
// it: the save fails instead, well before a window manager's ping goes unanswered.
constexpr auto kLockPatience = std::chrono::milliseconds(500);

// One of the two registry files and the operations on it as a whole. Each throws Failure.
class HiveFile final {
public:
    HiveFile(const std::string& folder, StoreRoot root)
        : m_folder(folder), m_path(folder + (root == StoreRoot::CurrentUser ? "/user.reg" : "/system.reg"))
    {
    }

    const std::string& path() const { return m_path; }

    // The file as it is now (empty when it does not exist yet), whether or not we may write it. `known`, a
    // hive read earlier, is taken as it is when the file still holds the same bytes: they need no second
    // check.
    reg::Hive load(std::optional<reg::Hive> known = std::nullopt) const
    {
        std::string content;
        posix::ReadResult read = posix::readWholeFile(m_path, content);
        if (read == posix::ReadResult::Missing)
            return reg::Hive();
        if (read == posix::ReadResult::Failed)
            unreadable(readFailure());
        if (known && known->isUnchanged(content))
            return std::move(*known);
        std::string error;
        std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content), &error);
        if (!hive)
            unreadable(error);
        return std::move(*hive);
    }

    // Applies `change` to the file as it is under the lock and replaces the file once; the new content.
    template <typename Change>
    reg::Hive update(Change change, std::optional<reg::Hive> known = std::nullopt) const
    {
        if (!posix::createFolders(m_folder, 0700))
            fail("cannot have its folder created: " + systemReason(errno));
        if (!posix::mayReplace(m_path) && errno != ENOENT)
            fail("cannot be written: " + systemReason(errno));
        posix::FileLock lock(m_path + ".lock", kLockPatience);
        if (lock.busy())
            fail("is held by another program, which keeps its lock file " + m_path +
                 ".lock locked; try again once that program is done with it");
        if (!lock.held())
            fail("cannot be written: " + systemReason(errno));
        // Writers killed before their rename leave their temporary files; none is being written now.
        posix::removeStaleTemporaries(m_path);
        reg::Hive current = load(std::move(known));
        change(current);
        auto fill = [&](int fd) {
            return current.write([&](std::string_view piece) { return posix::writeAll(fd, piece); });
        };
        if (!posix::replaceFile(m_path, fill))
            fail("cannot be replaced: " + systemReason(errno));
        return current;
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw Failure("The settings file " + m_path + " " + why + ".");
    }
    // Such a file is never written: what we cannot read we could not keep.
    [[noreturn]] void unreadable(const std::string& why) const
    {
        fail("cannot be read: " + why + ". Nothing is saved into it until it is mended");
    }

    std::string readFailure() const
    {
        int error = errno;
        struct stat info {};
        if (::stat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return "not a regular file";
        return systemReason(error);
    }

    std::string m_folder;
    std::string m_path;
};

// An open key: reads come from the file as it was when the key was opened or last written.
class WineRegistryKey final : public SettingsKey {
public:
    WineRegistryKey(HiveFile file, std::string path, reg::Hive hive)
        : m_file(std::move(file)), m_path(std::move(path)), m_values(hive.values(m_path)),
          m_opened(std::move(hive))
    {
    }

    bool valueExists(const std::string& name) override { return m_values.contains(name); }

    std::string readString(const std::string& name) override
    {
        std::optional<std::string> text = m_values.text(name);
        if (!text)
            throw StoreError(invalidDataTypeMessage(name));
        return std::move(*text);
    }

    void writeString(const std::string& name, const std::string& value) override
    {
        writeStrings({{name, value}});
    }

    void writeStrings(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (values.empty())
            return;
        try {
            auto now = std::chrono::system_clock::now();
            reg::Hive hive = m_file.update([&](reg::Hive& current) { current.setTexts(m_path, values, now); },
                                           std::exchange(m_opened, std::nullopt));
            m_values = hive.values(m_path);
        } catch (const std::exception& error) {
            // The user's message says why; the report would only say it twice.
            throw StoreError(failedToSetDataMessage(values.front().first, error.what()));
        }
    }

private:
    HiveFile m_file;
    std::string m_path;
    reg::KeyValues m_values; // as the file held them when the key was opened or last written
    // The file as read when the key was opened, until the first write: a save that finds the same bytes
    // under the lock need not check them again.
    std::optional<reg::Hive> m_opened;
};

} // namespace

WineRegistryStore::WineRegistryStore(std::string folder, Report report)
    : m_folder(std::move(folder)), m_report(std::move(report))
{
}

std::unique_ptr<SettingsKey> WineRegistryStore::openKey(StoreRoot root, const std::string& path, bool create)
{
    m_lastFailure.clear();
    try {
        HiveFile file(m_folder, root);
        reg::Hive hive = file.load();
        if (!hive.keyExists(path)) {
            if (!create)
                return nullptr;
            auto now = std::chrono::system_clock::now();
            hive = file.update([&](reg::Hive& current) { current.createKey(path, now); }, std::move(hive));
        }
        return std::make_unique<WineRegistryKey>(file, path, std::move(hive));
    } catch (const std::exception& error) {
        m_lastFailure = error.what();
        m_report(m_lastFailure);
        return nullptr;
    }
}

std::string WineRegistryStore::lastOpenFailure() const
{
    return m_lastFailure;
}

std::string unreadableSettingsWarning(const std::string& folder)
{
    std::string warning;
    for (StoreRoot root : {StoreRoot::CurrentUser, StoreRoot::LocalMachine}) {
        HiveFile file(folder, root);
        try {
            file.load();
        } catch (const Failure& failure) {
            warning += (warning.empty() ? "" : "\n\n") + std::string(failure.what()) +
                       " Its settings are not used. If you want Zelvane to keep settings of its own instead, "
                       "move the file away: Zelvane then makes a new one at " +
                       file.path() + ".";
        }
    }
    return warning;
}

void WineRegistryStore::reportToStandardError(const std::string& reason)
{
    // Through stdio: the standard streams' objects, set up by the first file that includes <iostream>,
    // cost every start about 0.3 MB of memory.
    std::fputs("zelvane: settings: ", stderr);
    std::fwrite(reason.data(), 1, reason.size(), stderr);
    std::fputc('\n', stderr);
}

std::string defaultSettingsFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, so the folder never depends on the working folder.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config == '/' ? std::string(config) : homeFolder() + "/.config";
    return base + "/zelvane";
}

std::unique_ptr<SettingsStore> createWineRegistryStore(const std::string& folder)
{
    return std::make_unique<WineRegistryStore>(folder);
}

} // namespace zelvane
