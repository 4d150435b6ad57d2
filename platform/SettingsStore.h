#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zelvane {

// A failure raised by the settings store; its message is shown to the user as it stands.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two roots of the settings store.
enum class StoreRoot { CurrentUser, LocalMachine };

// One open key of the settings store, with full read and write access. Released when destroyed.
class SettingsKey {
public:
    SettingsKey() = default;
    virtual ~SettingsKey() = default;
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    // True when the key holds a value of this name (names compare without regard to ASCII case).
    virtual bool valueExists(const std::string& name) = 0;
    // The value's text; empty when missing or without data. Throws StoreError("Invalid data type for
    // '<name>'").
    virtual std::string readString(const std::string& name) = 0;
    // Stores a text value. Throws StoreError("Failed to set data for '<name>'", followed by why when the
    // store can say) when the store refuses.
    virtual void writeString(const std::string& name, const std::string& value) = 0;
    // Stores several text values as one change: all of them or, when the store refuses, none; the failure
    // names the first value that could not be written.
    virtual void writeStrings(const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

// Hierarchical keys of named values under two roots.
class SettingsStore {
public:
    SettingsStore() = default;
    virtual ~SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens `path` ("\a\b", from the root) with full access, creating it and missing parents when `create`;
    // nullptr when it is missing (and not created) or cannot be opened with full read and write access.
    virtual std::unique_ptr<SettingsKey> openKey(StoreRoot root, const std::string& path, bool create) = 0;
    // Why the last openKey() that gave nullptr could not open or create the key (a file that cannot be
    // read or written, and which), for the user; empty when the key was merely missing.
    virtual std::string lastOpenFailure() const { return {}; }
};

std::string invalidDataTypeMessage(const std::string& name);
// The store's own message, then, on a line of its own after a blank one, `reason` when there is one.
std::string failedToSetDataMessage(const std::string& name, const std::string& reason = {});

} // namespace zelvane
