#include "platform/linux/WineRegistry.h"

#include "platform/linux/RegDisk.h"
#include "platform/linux/RegHive.h"
#include "platform/linux/RegText.h"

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

// One of the two registry files and the operations on it as a whole.
class HiveFile final {
public:
    HiveFile(const std::string& folder, StoreRoot root)
        : m_folder(folder), m_path(folder + (root == StoreRoot::CurrentUser ? "/user.reg" : "/system.reg"))
    {
    }

    // The file as it is now (empty when it does not exist yet); nothing when we may not both read and
    // write it.
    std::optional<reg::Hive> load() const
    {
        std::string content;
        reg::ReadResult read = reg::readWholeFile(m_path, content);
        if (read == reg::ReadResult::Missing)
            return reg::Hive{};
        if (read == reg::ReadResult::Failed || !reg::mayReplace(m_path, m_folder))
            return std::nullopt;
        return reg::parseHive(content);
    }

    // Applies `change` to the file as it is under the lock; the new content, or nothing on any failure.
    std::optional<reg::Hive> update(const std::function<void(reg::Hive&)>& change) const
    {
        if (!reg::createPrivateFolders(m_folder))
            return std::nullopt;
        reg::FileLock lock(m_path + ".lock");
        std::optional<reg::Hive> hive = lock.held() ? load() : std::nullopt;
        if (!hive)
            return std::nullopt;
        change(*hive);
        return reg::replaceFile(m_path, reg::formatHive(*hive)) ? std::move(hive) : std::nullopt;
    }

private:
    std::string m_folder;
    std::string m_path;
};

// An open key: reads come from the file as it was when the key was opened or last written.
class WineRegistryKey final : public SettingsKey {
public:
    WineRegistryKey(HiveFile file, reg::KeyPath path, std::vector<reg::Value> values)
        : m_file(std::move(file)), m_path(std::move(path)), m_values(std::move(values))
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
        std::optional<reg::Hive> hive;
        try {
            hive = m_file.update([&](reg::Hive& current) { store(current, name, value); });
        } catch (const std::exception&) {
        }
        if (!hive)
            throw StoreError(failedToSetDataMessage(name));
        m_values = reg::valuesOf(*hive, m_path);
    }

private:
    void store(reg::Hive& hive, const std::string& name, const std::string& value) const
    {
        reg::Key& key = reg::ensureKey(hive, m_path);
        reg::setValue(key,
                      reg::Value{reg::toUtf16(name), reg::kTypeText, reg::textData(reg::toUtf16(value))});
        reg::touch(key, std::chrono::system_clock::now());
    }

    HiveFile m_file;
    reg::KeyPath m_path;
    std::vector<reg::Value> m_values;
};

void createKey(reg::Hive& hive, const reg::KeyPath& path)
{
    if (!reg::keyExists(hive, path))
        reg::touch(reg::ensureKey(hive, path), std::chrono::system_clock::now());
}

std::unique_ptr<SettingsKey> open(const HiveFile& file, const reg::KeyPath& path, bool create)
{
    std::optional<reg::Hive> hive = file.load();
    if (hive && !reg::keyExists(*hive, path))
        hive = create ? file.update([&](reg::Hive& current) { createKey(current, path); }) : std::nullopt;
    if (!hive)
        return nullptr;
    return std::make_unique<WineRegistryKey>(file, path, reg::valuesOf(*hive, path));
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
