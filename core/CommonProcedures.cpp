#include "core/CommonProcedures.h"

#include "base/Ascii.h"
#include "core/MapMask.h"
#include "core/MapText.h"
#include "core/Paths.h"
#include "core/Report.h"
#include "core/ReportDelivery.h"
#include "core/TreeScan.h"
#include "platform/EscapeKeys.h"

#include <memory>

namespace zelvane {

FCommonProcedures::FCommonProcedures(FScRegistry& registry, PlayerFilter& filter, MapList& maps,
                                     const MapServices& services)
    : m_registry(registry), m_filter(filter), m_maps(maps), m_services(services)
{
}

std::string FCommonProcedures::BuildMapMask() const
{
    return buildMapMask(m_registry.Extensions, m_filter.playerFilterText());
}

int FCommonProcedures::ScanMapFolder(const std::string& folder, const std::string& mask, bool recurse)
{
    std::unique_ptr<Folder> root = m_services.fileSystem.openFolder(folder);
    if (!root)
        return 0;
    return scanTree(
        std::move(root), folder, mask, recurse,
        [this](FolderMaps&& maps) { m_maps.appendMaps(std::move(maps)); }, scanHelpers());
}

void FCommonProcedures::CopyMapToCollection(const std::string& path)
{
    std::string collection = collectionFolder(m_services.fileSystem, m_registry.ScDir);
    std::string name = fileNamePart(path);
    std::string target = collection + "/" + name;
    // The pick is copied whole into the maps folder before the old collection goes anywhere: a copy that
    // fails (a vanished map, a full disk) then costs the player nothing, and a pick that lies inside the
    // collection folder is still there to copy. The maps folder holds the collection folder, so the copy
    // takes its place by a rename.
    std::string staged;
    Result result = stageCopy(path, staged);
    if (!result.ok) {
        m_services.dialogs.warning(
            copyFailure(name, collection, result.reason,
                        missingEnd(path, gameMapsFolder(m_services.fileSystem, m_registry.ScDir))));
        return;
    }
    if (m_services.fileSystem.folderExists(collection) && !DeleteFolder(collection))
        m_services.dialogs.warning(collectionKept(collection));
    result = m_services.fileSystem.createFolders(collection);
    if (result.ok)
        result = m_services.fileSystem.placeStaged(staged, target);
    if (!result.ok) {
        m_services.fileSystem.discardStaged(staged);
        m_services.dialogs.warning(
            copyFailure(name, collection, result.reason, missingEnd(path, collection)));
        return;
    }
    // Word for word as the program has always shown it, no blank after "Map" and two before "to": not a
    // typo to mend.
    m_services.dialogs.information("Map" + name + " was copied  to " + target);
}

Result FCommonProcedures::stageCopy(const std::string& path, std::string& staged)
{
    if (path.empty())
        return Result::failure("No map was chosen");
    std::string maps = gameMapsFolder(m_services.fileSystem, m_registry.ScDir);
    Result result = m_services.fileSystem.createFolders(maps);
    return result.ok ? m_services.fileSystem.stageCopy(path, maps, staged) : result;
}

MissingEnd FCommonProcedures::missingEnd(const std::string& path, const std::string& folder)
{
    std::string name = fileNamePart(path);
    if (!path.empty() && m_services.fileSystem.entryNamed(folderPart(path), name) != name)
        return MissingEnd::Map;
    return m_services.fileSystem.folderExists(folder) ? MissingEnd::Neither : MissingEnd::Collection;
}

bool FCommonProcedures::DeleteFolder(const std::string& path)
{
    if (!m_services.fileSystem.folderExists(path))
        return false;
    return m_services.shell.deleteFolderToTrash(path);
}

std::string FCommonProcedures::FindMapByKeyword(const std::string& keyword) const
{
    std::string wanted = toAsciiUpper(keyword);
    std::string result;
    if (wanted.empty())
        return result;
    for (int i = 0, count = m_maps.mapCount(); i < count; ++i) {
        std::string entry = m_maps.mapAt(i);
        if (toAsciiUpper(fileNamePart(entry)).find(wanted) != std::string::npos)
            result = std::move(entry);
    }
    return result;
}

bool FCommonProcedures::PickRandomMap()
{
    int count = m_maps.mapCount();
    if (count <= 0) {
        m_services.dialogs.warning("No maps found");
        return false;
    }
    m_maps.selectMap(m_services.random.below(count));
    return true;
}

void FCommonProcedures::ScanMaps()
{
    m_maps.clearMaps();
    const std::string mask = BuildMapMask();
    ScanMapFolder(gameMapsFolder(m_services.fileSystem, m_registry.ScDir), mask, true);
    for (const std::string& folder : m_services.gameFolders.playerMapFolders(m_registry.ScDir))
        ScanMapFolder(folder + "/", mask, true);
}

void FCommonProcedures::SelectMap()
{
    if (m_registry.PriorMap.empty())
        m_registry.PriorMap = kNoPriorMap;
    if (!PickRandomMap())
        return;
    offerCopy(m_maps.mapAt(m_maps.selectedMap()));
    std::string picked = fileNamePart(m_maps.mapAt(m_maps.selectedMap()));
    reportPick(picked);
    m_registry.PriorMap = picked;
}

void FCommonProcedures::SearchAndOfferCopy(const std::string& keyword)
{
    offerCopy(FindMapByKeyword(keyword));
}

void FCommonProcedures::offerCopy(const std::string& path)
{
    if (m_services.dialogs.confirm(copyQuestion(fileNamePart(path))))
        CopyMapToCollection(path);
}

void FCommonProcedures::reportPick(const std::string& mapName)
{
    LocalDateTime now = m_services.clock.now();
    std::string time = serverTimeText(now, m_services.clock.shortDate(now), m_services.clock.timeStyle());
    // A name in a legacy code page (Korean Windows' archives unpack to CP949 names) is typed as the text it
    // is, not byte by byte.
    std::string line = composeReportLine(nameText(mapName, m_services.codePages), m_filter.playerFilterText(),
                                         time, nameText(m_registry.PriorMap, m_services.codePages));
    // Two safety rules, both kept on purpose:
    // - Only into the game's window, and only while it has the focus. Keys typed into whatever window is
    //   on top would land in another program (a terminal, a chat) and its Enter would act there. An empty
    //   name (a first run's) would match any window, often this program's own, so nothing is typed then;
    //   and typing stops once the focus moves (the user clicked elsewhere, a box came up).
    // - The line escaped, so every character of it is typed as itself. The map name is any file name: read
    //   as key syntax, its "+^%~(){}" would hold modifiers or press Enter and other keys in the game.
    // Boxes about characters the layout lacks come before the window is brought to the front, not mid-line.
    deliverReport(escapeKeys(line) + "~", m_registry.WindowName,
                  {m_services.windows, m_services.keyboard, m_services.notice});
}

} // namespace zelvane
