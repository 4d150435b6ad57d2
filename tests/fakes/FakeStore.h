#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <set>
#include <string>

namespace zelvane::testing {

// An in-memory settings store. Keys are "HKCU" or "HKLM" followed by the key path, lower case.
class FakeStore final : public SettingsStore {
public:
    struct Value {
        std::string text;
        bool isText = true;
    };
    using Key = std::map<std::string, Value>; // by lower-case value name

    std::map<std::string, Key> keys;
    std::set<std::string> unopenable;    // keys that exist but cannot be opened with full access
    std::set<std::string> failingWrites; // value names whose writes the store refuses
    int openHandles = 0;

    static std::string id(StoreRoot root, const std::string& path)
    {
        return (root == StoreRoot::CurrentUser ? "HKCU" : "HKLM") + lower(path);
    }
    static std::string lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    std::unique_ptr<SettingsKey> openKey(StoreRoot root, const std::string& path, bool create) override
    {
        std::string name = id(root, path);
        if (unopenable.count(name) || (!create && !keys.count(name)))
            return nullptr;
        return std::make_unique<Handle>(*this, keys[name]);
    }

private:
    class Handle final : public SettingsKey {
    public:
        Handle(FakeStore& store, Key& key) : m_store(store), m_key(key) { ++m_store.openHandles; }
        ~Handle() override { --m_store.openHandles; }
        bool valueExists(const std::string& name) override { return m_key.count(lower(name)) > 0; }
        std::string readString(const std::string& name) override
        {
            auto it = m_key.find(lower(name));
            if (it == m_key.end())
                return {};
            if (!it->second.isText)
                throw StoreError(invalidDataTypeMessage(name));
            return it->second.text;
        }
        void writeString(const std::string& name, const std::string& value) override
        {
            writeStrings({{name, value}});
        }
        void writeStrings(const std::vector<std::pair<std::string, std::string>>& values) override
        {
            for (const auto& [name, value] : values)
                if (m_store.failingWrites.count(name))
                    throw StoreError(failedToSetDataMessage(name));
            for (const auto& [name, value] : values)
                m_key[lower(name)] = {value, true};
        }

    private:
        FakeStore& m_store;
        Key& m_key;
    };
};

} // namespace zelvane::testing
