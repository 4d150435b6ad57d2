#pragma once

#include "core/MainView.h"
#include "core/Report.h"
#include "core/ReportNotice.h"
#include "core/ScRegistry.h"
#include "platform/Clock.h"
#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/GameFolders.h"
#include "platform/KeyTyper.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "platform/WindowActivation.h"

#include <string>

namespace zelvane {

// What the map operations reach the outside world through.
struct MapServices {
    FileSystem& fileSystem;
    Shell& shell;
    Dialogs& dialogs;
    Clock& clock;
    Random& random;
    WindowActivator& windows;
    KeyTyper& keyboard;
    ReportNotice& notice;
    GameFolders& gameFolders;
    const CodePages& codePages; // what map names that are not UTF-8 read as
};

// The map operations: scan, collection folder, keyword search, random pick and report.
class FCommonProcedures final {
public:
    FCommonProcedures(FScRegistry& registry, PlayerFilter& filter, MapList& maps,
                      const MapServices& services);

    // The map mask for the current map type and player filter.
    std::string BuildMapMask() const;
    // Appends the files of `folder` (ending in "/") matching `mask`, and with `recurse` those of every
    // folder below it that is not hidden, depth first; returns how many it appended.
    int ScanMapFolder(const std::string& folder, const std::string& mask, bool recurse);
    // Copies the map `path` into the collection folder in place of what it held, which goes to the trash;
    // confirms a copy, and warns when the map could not be copied (the collection is then as it was) or
    // the old collection could not go to the trash (it is then left in place, beside the copy).
    void CopyMapToCollection(const std::string& path);
    // Deletes the folder `path` with its contents, to the trash; true when it existed and went.
    bool DeleteFolder(const std::string& path);
    // The last entry of the map list whose file name contains `keyword` (ASCII letters without regard to
    // case), or the empty text.
    std::string FindMapByKeyword(const std::string& keyword) const;
    // Selects a random entry of the map list; warns and returns false when the list is empty.
    bool PickRandomMap();

    // The Scan command, less the main window's own part (enabling "Select Map"): the game folder's maps
    // folder, then the other folders the game lists maps from.
    void ScanMaps();
    // The Select Map command: pick, offer the copy, report the pick to the game's window.
    void SelectMap();
    // The search window's "Search": find the map by keyword and offer the copy.
    void SearchAndOfferCopy(const std::string& keyword);

private:
    void offerCopy(const std::string& path);
    Result stageCopy(const std::string& path, std::string& staged);
    // Whether the map `path` or the folder `folder` the copy went into was missing when the copy failed.
    MissingEnd missingEnd(const std::string& path, const std::string& folder);
    void reportPick(const std::string& mapName);

    FScRegistry& m_registry;
    PlayerFilter& m_filter;
    MapList& m_maps;
    MapServices m_services;
};

} // namespace zelvane
