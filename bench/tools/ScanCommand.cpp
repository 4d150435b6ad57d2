// scan: the program's own scan into an in-memory list, as the main window keeps it.
#include "BenchCommands.h"
#include "ReportBoxes.h"

#include "core/MapPaths.h"
#include "fakes/CoreWiring.h"

#include <cstdio>

namespace zelvane::bench {
namespace {

// The map list in memory, kept as the main window keeps it.
class ListedMaps final : public MapList {
public:
    void clearMaps() override { m_paths.clear(); }
    void appendMaps(FolderMaps&& maps) override { m_paths.append(std::move(maps)); }
    int mapCount() const override { return static_cast<int>(m_paths.size()); }
    std::string mapAt(int index) const override { return m_paths.at(static_cast<std::size_t>(index)); }
    int selectedMap() const override { return -1; }
    void selectMap(int) override {}

private:
    MapPaths m_paths;
};

} // namespace

int scanCommand(const char* folder, const char* mask)
{
    testing::CoreWiring core;
    ListedMaps maps;
    FCommonProcedures procedures(core.registry, core.view, maps,
                                 {core.fileSystem, core.shell, core.dialogs, core.clock, core.random,
                                  core.windows, core.keyboard, core.notice, core.gameFolders,
                                  core.codePages});
    procedures.ScanMapFolder(std::string(folder) + "/", mask, true);
    std::printf("%d\n", maps.mapCount());
    return reportBoxes(core.dialogs) == 0 ? 0 : 1;
}

} // namespace zelvane::bench
