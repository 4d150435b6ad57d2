#pragma once

#include "core/MainView.h"
#include "platform/Dialogs.h"
#include "platform/GameFolders.h"
#include "platform/SettingsStore.h"

#include <string>

namespace zelvane {

// Where the program keeps its own settings, and where the game records its folder.
inline constexpr const char* kProgramKey = "\\software\\StarcraftZelvane\\Ver3.0 BETA";
inline constexpr const char* kGameKey = "\\SOFTWARE\\Blizzard Entertainment\\Starcraft";
// Lower-case w, unlike the "Brood War" that a double-click in the settings window puts in: both are the
// program's own, and a player who relies on either finds it unchanged.
inline constexpr const char* kDefaultWindowName = "Brood war";

// The settings of the running program and every access to the settings store. Each operation opens its
// own key and releases it before returning; store failures propagate as StoreError.
class FScRegistry final {
public:
    FScRegistry(SettingsStore& store, Dialogs& dialogs, ExecutableDialog& executableDialog,
                GameFolders& gameFolders);

    std::string ScDir;
    std::string StarcraftExe;
    std::string Extensions;
    std::string PriorMap;
    std::string WindowName;

    // Fills StarcraftExe, Extensions and WindowName from the program's key, when it names a program.
    void LoadSettings();
    // Writes the three texts to the program's key, creating it; the record is left as it is.
    void SaveSettings(const std::string& exe, const std::string& ext, const std::string& window);
    // The game folder from the game's key, asking for the game's executable when the key names none.
    std::string GetInstallPath();
    // Records `dir` as the game folder when the game's key exists.
    void SetInstallPath(const std::string& dir);
    // The game folder for the file `path` chosen in it: its folder, or the install that folder is a program
    // folder of.
    std::string gameFolderOfFile(const std::string& path);

private:
    std::string askForGameFolder();

    SettingsStore& m_store;
    Dialogs& m_dialogs;
    ExecutableDialog& m_executableDialog;
    GameFolders& m_gameFolders;
};

} // namespace zelvane
