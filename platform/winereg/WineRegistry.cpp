#include "platform/winereg/WineRegistry.h"

#include "platform/winereg/RegDisk.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/RegText.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace zelvane {
namespace {

// A registry file as read, with the version of the file it came from.
struct Snapshot {
    reg::Hive hive;
    reg::FileVersion version;
};

// One of the two registry files and the operations on it as a whole.
class HiveFile final {
public:
    HiveFile(const std::string& folder, StoreRoot root)
        : m_folder(folder), m_path(folder + (root == StoreRoot::CurrentUser ? "/user.reg" : "/system.reg"))
    {
    }

    // The file as it is now (empty when it does not exist yet); nothing when we may not both read and
    // write it.
    std::optional<Snapshot> load() const
    {
        std::string content;
        Snapshot snapshot;
        reg::ReadResult read = reg::readWholeFile(m_path, content, &snapshot.version);
        if (read == reg::ReadResult::Missing)
            return snapshot;
        if (read == reg::ReadResult::Failed || !reg::mayReplace(m_path))
            return std::nullopt;
        std::optional<reg::Hive> hive = reg::parseHive(content);
        if (!hive)
            return std::nullopt;
        snapshot.hive = std::move(*hive);
        return snapshot;
    }

    // Applies `change` to the file as it is under the lock and replaces the file once; the new content, or
    // nothing on any failure. `known` is reused instead of reading the file again when the file is still
    // the version it was read from.
    std::optional<reg::Hive> update(const std::function<void(reg::Hive&)>& change,
                                    std::optional<Snapshot> known = std::nullopt) const
    {
        if (!reg::createPrivateFolders(m_folder))
            return std::nullopt;
        reg::FileLock lock(m_path + ".lock");
        if (!lock.held())
            return std::nullopt;
        // Writers killed before their rename leave their temporary files; none is being written now.
        reg::removeStaleTemporaries(m_path);
        // A change of the file's permissions changes its version too, so what load() checked still holds.
        bool reuse = known && known->version.isCurrent(m_path);
        std::optional<Snapshot> current = reuse ? std::move(known) : load();
        if (!current)
            return std::nullopt;
        change(current->hive);
        if (!reg::replaceFile(m_path, reg::formatHive(current->hive)))
            return std::nullopt;
        return std::move(current->hive);
    }

private:
    std::string m_folder;
    std::string m_path;
};

reg::Value textValue(const std::string& name, const std::string& text)
{
    return reg::Value{reg::toUtf16(name), reg::kTypeText, reg::textData(reg::toUtf16(text))};
}

// An open key: reads come from the file as it was when the key was opened or last written.
class WineRegistryKey final : public SettingsKey {
public:
    WineRegistryKey(HiveFile file, reg::KeyPath path, Snapshot snapshot)
        : m_file(std::move(file)), m_path(std::move(path)), m_values(reg::valuesOf(snapshot.hive, m_path)),
          m_snapshot(std::move(snapshot))
    {
    }

    bool valueExists(const std::string& name) override
    {
        return reg::findValue(m_values, reg::toUtf16(name)) != nullptr;
    }

    std::string readString(const std::string& name) override
    {
        const reg::Value* value = reg::findValue(m_values, reg::toUtf16(name));
        if (!value || value->data.empty())
            return {};
        std::optional<std::u16string> text = reg::textOf(*value);
        if (!text)
            throw StoreError(invalidDataTypeMessage(name));
        return reg::fromUtf16(*text);
    }

    void writeString(const std::string& name, const std::string& value) override
    {
        writeStrings({{name, value}});
    }

    void writeStrings(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (values.empty())
            return;
        std::optional<reg::Hive> hive;
        try {
            hive = m_file.update([&](reg::Hive& current) { store(current, values); }, std::move(m_snapshot));
        } catch (const std::exception&) {
        }
        m_snapshot.reset();
        if (!hive)
            throw StoreError(failedToSetDataMessage(values.front().first));
        m_values = reg::valuesOf(*hive, m_path);
    }

private:
    void store(reg::Hive& hive, const std::vector<std::pair<std::string, std::string>>& values) const
    {
        reg::Key& key = reg::ensureKey(hive, m_path);
        for (const auto& [name, text] : values)
            reg::setValue(key, textValue(name, text));
        reg::touch(key, std::chrono::system_clock::now());
    }

    HiveFile m_file;
    reg::KeyPath m_path;
    std::vector<reg::Value> m_values;
    std::optional<Snapshot> m_snapshot; // the file as opened, until the first write
};

void createKey(reg::Hive& hive, const reg::KeyPath& path)
{
    if (!reg::keyExists(hive, path))
        reg::touch(reg::ensureKey(hive, path), std::chrono::system_clock::now());
}

std::unique_ptr<SettingsKey> open(const HiveFile& file, const reg::KeyPath& path, bool create)
{
    std::optional<Snapshot> snapshot = file.load();
    if (snapshot && !reg::keyExists(snapshot->hive, path)) {
        std::optional<reg::Hive> created;
        if (create)
            created = file.update([&](reg::Hive& current) { createKey(current, path); }, std::move(snapshot));
        snapshot = created ? std::optional<Snapshot>(Snapshot{std::move(*created), {}}) : std::nullopt;
    }
    if (!snapshot)
        return nullptr;
    return std::make_unique<WineRegistryKey>(file, path, std::move(*snapshot));
}

} // namespace

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

WineRegistryStore::WineRegistryStore(std::string folder) : m_folder(std::move(folder)) {}

std::unique_ptr<SettingsKey> WineRegistryStore::openKey(StoreRoot root, const std::string& path, bool create)
{
    try {
        return open(HiveFile(m_folder, root), reg::splitKeyPath(path), create);
    } catch (const std::exception&) {
        return nullptr;
    }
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
