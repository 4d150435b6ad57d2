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

// Why an operation on a registry file failed, for the report; the user sees the store's own message.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string systemReason(int error)
{
    return std::strerror(error);
}

// One of the two registry files and the operations on it as a whole. Each throws Failure.
class HiveFile final {
public:
    HiveFile(const std::string& folder, StoreRoot root)
        : m_folder(folder), m_path(folder + (root == StoreRoot::CurrentUser ? "/user.reg" : "/system.reg"))
    {
    }

    // The file as it is now (empty when it does not exist yet), when we may both read and write it. `known`,
    // a hive read earlier, is taken as it is when the file still holds the same bytes: they need no second
    // check.
    reg::Hive load(std::optional<reg::Hive> known = std::nullopt) const
    {
        std::string content;
        posix::ReadResult read = posix::readWholeFile(m_path, content);
        if (read == posix::ReadResult::Missing)
            return reg::Hive();
        if (read == posix::ReadResult::Failed)
            fail("cannot be read: " + readFailure());
        if (!posix::mayReplace(m_path))
            fail("may not be replaced (the file or its folder is not writable)");
        if (known && known->isUnchanged(content))
            return std::move(*known);
        std::string error;
        std::optional<reg::Hive> hive = reg::Hive::parse(std::move(content), &error);
        if (!hive)
            fail("is not a registry file we can rewrite without loss: " + error);
        return std::move(*hive);
    }

    // Applies `change` to the file as it is under the lock and replaces the file once; the new content.
    template <typename Change>
    reg::Hive update(Change change, std::optional<reg::Hive> known = std::nullopt) const
    {
        if (!posix::createFolders(m_folder, 0700))
            fail("cannot have its folder created: " + systemReason(errno));
        posix::FileLock lock(m_path + ".lock");
        if (!lock.held())
            fail("cannot be locked: " + systemReason(errno));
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
    [[noreturn]] void fail(const std::string& why) const { throw Failure(m_path + " " + why); }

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
    WineRegistryKey(HiveFile file, std::string path, reg::Hive hive, WineRegistryStore::Report report)
        : m_file(std::move(file)), m_path(std::move(path)), m_values(hive.values(m_path)),
          m_opened(std::move(hive)), m_report(std::move(report))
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
            m_report(error.what());
            throw StoreError(failedToSetDataMessage(values.front().first));
        }
    }

private:
    HiveFile m_file;
    std::string m_path;
    reg::KeyValues m_values; // as the file held them when the key was opened or last written
    // The file as read when the key was opened, until the first write: a save that finds the same bytes
    // under the lock need not check them again.
    std::optional<reg::Hive> m_opened;
    WineRegistryStore::Report m_report;
};

} // namespace

WineRegistryStore::WineRegistryStore(std::string folder, Report report)
    : m_folder(std::move(folder)), m_report(std::move(report))
{
}

std::unique_ptr<SettingsKey> WineRegistryStore::openKey(StoreRoot root, const std::string& path, bool create)
{
    try {
        HiveFile file(m_folder, root);
        reg::Hive hive = file.load();
        if (!hive.keyExists(path)) {
            if (!create)
                return nullptr;
            auto now = std::chrono::system_clock::now();
            hive = file.update([&](reg::Hive& current) { current.createKey(path, now); }, std::move(hive));
        }
        return std::make_unique<WineRegistryKey>(file, path, std::move(hive), m_report);
    } catch (const std::exception& error) {
        m_report(error.what());
        return nullptr;
    }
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
