// The commands that need no window of ours: the scan and typing a report.
#include "BenchCommands.h"

#include "core/MapPaths.h"
#include "fakes/CoreWiring.h"
#include "platform/KeyboardFactory.h"
#include "platform/WindowActivatorFactory.h"
#include "platform/keys/SendKeys.h"

#include <cstdio>

namespace zelvane::bench {
namespace {

// A box the program would have shown: a benchmark cannot answer it, so it is reported and counted.
int reportBoxes(const testing::FakeDialogs& dialogs)
{
    for (const auto& box : dialogs.shown)
        std::fprintf(stderr, "%s: %s\n", box.kind.c_str(), box.text.c_str());
    return static_cast<int>(dialogs.shown.size());
}

// The map list in memory, kept as the main window keeps it.
class ListedMaps final : public MapList {
public:
    void clearMaps() override { m_paths.clear(); }
    void appendMap(std::string_view path) override { m_paths.append(path); }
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
    FCommonProcedures procedures(
        core.registry, core.view, maps,
        {core.fileSystem, core.shell, core.dialogs, core.clock, core.random, core.windows, core.keyboard});
    procedures.ScanMapFolder(std::string(folder) + "/", mask, true);
    std::printf("%d\n", maps.mapCount());
    return reportBoxes(core.dialogs) == 0 ? 0 : 1;
}

int typeCommand(const char* title, const char* text)
{
    std::unique_ptr<WindowActivator> windows = createWindowActivator();
    std::unique_ptr<KeySink> keys = createKeySink();
    testing::FakeDialogs dialogs;
    SendKeysTyper typer(*keys, dialogs);
    Activation found = Activation::NotFound;
    const bool typed = typer.SendKeysWhenReady(escapeKeys(text) + "~", false, [&] {
        found = windows->ActivateWindow(title);
        return found == Activation::Focused;
    });
    if (found == Activation::NotFound) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title);
        return 2;
    }
    return typed && reportBoxes(dialogs) == 0 ? 0 : 1;
}

} // namespace zelvane::bench
