#pragma once

#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "fakes/MainCore.h"
#include "fakes/TempDir.h"
#include "fakes/YamlModule.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/storm/IsolatedArchives.h"
#include "platform/wine/GameEdition.h"
#include "platform/wine/LauncherPrefixes.h"
#include "platform/wine/WinePrefix.h"
#include "ui/AppServices.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

namespace zelvane::testing {

// The real file system, counting the scans by the openings of one folder.
class CountingFileSystem final : public FileSystem {
public:
    std::string root;
    int scans = 0;

    std::unique_ptr<Folder> openFolder(const std::string& path) override
    {
        scans += path == root;
        return m_real.openFolder(path);
    }
    std::string entryNamed(const std::string& f, const std::string& n) override
    {
        return m_real.entryNamed(f, n);
    }
    bool folderExists(const std::string& p) override { return m_real.folderExists(p); }
    Result createFolders(const std::string& p) override { return m_real.createFolders(p); }
    Result stageCopy(const std::string& f, const std::string& folder, std::string& staged) override
    {
        return m_real.stageCopy(f, folder, staged);
    }
    Result placeStaged(const std::string& s, const std::string& t) override
    {
        return m_real.placeStaged(s, t);
    }
    void discardStaged(const std::string& s) override { m_real.discardStaged(s); }

private:
    PosixFileSystem m_real;
};

// The platform services of the windows as fakes, with a game folder holding the given maps that the game's
// key already names, so that start-up asks nothing.
struct FakeApp {
    explicit FakeApp(std::initializer_list<const char*> maps)
    {
        std::filesystem::create_directories(game / "maps");
        for (const char* name : maps)
            std::ofstream(game / ("maps/" + std::string(name))) << "map";
        fileSystem.root = game / "maps/";
        store.keys[gameKey()] = {{"installpath", {game.path()}}};
    }

    static std::string gameKey() { return FakeStore::id(StoreRoot::LocalMachine, kGameKey); }
    static std::string programKey() { return FakeStore::id(StoreRoot::CurrentUser, kProgramKey); }

    TempDir game;
    FakeStore store;
    FakeDialogs dialogs;
    CountingFileSystem fileSystem;
    FakeShell shell;
    FakeClock clock;
    FakeRandom random;
    FakeWindows windows;
    FakeKeyTyper keyboard;
    FakeNotice notice;
    // A Wine prefix that does not exist until a test makes it; or, once a test sets `launcherHome`, the
    // prefixes of that home.
    TempDir wineHome;
    std::optional<WineHome> launcherHome;
    std::vector<std::string> prefixes() const
    {
        return launcherHome ? winePrefixesOf(*launcherHome) : std::vector<std::string>{wineHome / "prefix"};
    }
    WinePrefixLocator gameLocator{[this] { return prefixes(); }};
    IsolatedArchives archives{ZELVANE_TEST_ARCHIVE_READER};
    IconvCodePages codePages;
    EditionFolders gameFolders{[this] { return prefixes(); }};
    const MapServices mapServices{fileSystem, shell,    dialogs, clock,       random,
                                  windows,    keyboard, notice,  gameFolders, codePages};
    AppServices services{mapServices, store, gameLocator, archives, programCore(store, dialogs, mapServices)};
};

} // namespace zelvane::testing
