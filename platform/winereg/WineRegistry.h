#pragma once

#include "platform/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>

namespace zelvane {

// The settings store kept as two text files in the folder, in the registry file format of the Windows
// compatibility layer the game runs under: "user.reg" holds the current user's root, "system.reg" the
// machine's. Each key opened reads its file afresh; each write locks the file, reads it again, applies
// its one change and replaces the file whole, so concurrent writers lose nothing and a crash leaves either
// the old file or the new one. A write changes only the bytes of the key it writes: every other key keeps
// its lines as they were. A file that can be read is read whether or not it may be written; a file that
// cannot be parsed is never written. Failures name the file and say why.
class WineRegistryStore final : public SettingsStore {
public:
    // Receives why a key could not be opened (which file, which line, what the system said; never a
    // value), for the person who runs the program; a failed write says it in its own message.
    using Report = std::function<void(const std::string& reason)>;

    explicit WineRegistryStore(std::string folder, Report report = reportToStandardError);

    std::unique_ptr<SettingsKey> openKey(StoreRoot root, const std::string& path, bool create) override;
    std::string lastOpenFailure() const override;

    // Writes the reason to standard error, for the person who runs the program.
    static void reportToStandardError(const std::string& reason);

private:
    std::string m_folder;
    Report m_report;
    std::string m_lastFailure;
};

// What the player is told at start when a settings file in `folder` cannot be read: which file, why, that
// nothing is saved into it until it is mended and where a file of the program's own would go; empty when
// both files can be read.
std::string unreadableSettingsWarning(const std::string& folder);

// $XDG_CONFIG_HOME/zelvane, or ~/.config/zelvane when that is not set.
std::string defaultSettingsFolder();
std::unique_ptr<SettingsStore> createWineRegistryStore(const std::string& folder);

} // namespace zelvane
