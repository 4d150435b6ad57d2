#include "core/ScRegistry.h"

#include "core/Paths.h"

namespace zelvane {
namespace {

constexpr const char* kInstallPathQuestion = "Starcraft.exe path  not found want to select your starcraft "
                                             "executable to retrieve the Starcraft path in "
                                             "order to select the maps?";

} // namespace

FScRegistry::FScRegistry(SettingsStore& store, Dialogs& dialogs, ExecutableDialog& executableDialog,
                         GameFolders& gameFolders)
    : m_store(store), m_dialogs(dialogs), m_executableDialog(executableDialog), m_gameFolders(gameFolders)
{
}

void FScRegistry::LoadSettings()
{
    auto key = m_store.openKey(StoreRoot::CurrentUser, kProgramKey, false);
    if (!key || !key->valueExists("StarcraftExe"))
        return;
    StarcraftExe = key->readString("StarcraftExe");
    Extensions = key->readString("Extensions");
    std::string window = key->readString("Windowname");
    WindowName = window.empty() ? kDefaultWindowName : window;
}

void FScRegistry::SaveSettings(const std::string& exe, const std::string& ext, const std::string& window)
{
    auto key = m_store.openKey(StoreRoot::CurrentUser, kProgramKey, true);
    // A key that can be neither opened nor created fails on the first value it was to take.
    if (!key)
        throw StoreError(failedToSetDataMessage("StarcraftExe", m_store.lastOpenFailure()));
    // One change, so that an interrupted save leaves the three all old or all new.
    key->writeStrings({{"StarcraftExe", exe}, {"Extensions", ext}, {"Windowname", window}});
}

std::string FScRegistry::GetInstallPath()
{
    auto key = m_store.openKey(StoreRoot::LocalMachine, kGameKey, true);
    if (!key)
        return m_dialogs.confirm(kInstallPathQuestion) ? askForGameFolder() : std::string();
    // A program folder recorded before is taken for its install: maps made beside the program would stop
    // the game from finding its data.
    std::string path = key->readString("Installpath");
    if (!path.empty())
        return m_gameFolders.gameFolderOf(path);
    if (!m_dialogs.confirm(kInstallPathQuestion))
        return {};
    key->writeString("Installpath", askForGameFolder());
    return key->readString("Installpath");
}

void FScRegistry::SetInstallPath(const std::string& dir)
{
    auto key = m_store.openKey(StoreRoot::LocalMachine, kGameKey, false);
    if (key)
        key->writeString("Installpath", dir);
}

std::string FScRegistry::gameFolderOfFile(const std::string& path)
{
    std::string folder = folderPart(path);
    return folder.empty() ? folder : m_gameFolders.gameFolderOf(folder);
}

std::string FScRegistry::askForGameFolder()
{
    // Confirmed or cancelled, the dialog's file name is what counts.
    m_executableDialog.runExecutableDialog();
    return gameFolderOfFile(m_executableDialog.executableDialogFileName());
}

} // namespace zelvane
