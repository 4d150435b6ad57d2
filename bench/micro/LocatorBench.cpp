// The file dialogs ask where the game is as they open, on the interface thread: with hundreds of launchers'
// prefixes in a home, the first answer must come within 0.3 s, and the next ones, which read only the
// registries that changed, within 20 ms.
#include "fakes/FakeWinePrefix.h"
#include "fakes/TempDir.h"
#include "fakes/YamlModule.h"
#include "platform/wine/LauncherPrefixes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zelvane;

// Where the 300 prefixes are, as a player with many games has them.
struct Share {
    const char* folder;
    const char* below;
    int count;
};
const Share kShares[] = {
    {"Games/", "", 60},
    {".local/share/Steam/steamapps/compatdata/", "/pfx", 100},
    {".local/share/bottles/bottles/", "", 50},
    {".PlayOnLinux/wineprefix/", "", 40},
    {"Games/Heroic/Prefixes/", "", 50},
};

// A home of 300 prefixes whose system.reg files hold `otherKeys` keys each (100 bytes a key); the game is
// in the last one looked at, so every registry is read.
const testing::TempDir& homeWithPrefixes(int otherKeys)
{
    static std::map<int, std::unique_ptr<testing::TempDir>> homes;
    std::unique_ptr<testing::TempDir>& home = homes[otherKeys];
    if (home)
        return *home;
    home = std::make_unique<testing::TempDir>();
    for (const Share& share : kShares)
        for (int i = 0; i < share.count; ++i)
            testing::makeWinePrefix(*home / (share.folder + std::to_string(1000 + i) + share.below), {},
                                    otherKeys);
    std::filesystem::create_directories(*home / ".config/lutris/games");
    for (int i = 0; i < 60; ++i)
        std::ofstream(*home / (".config/lutris/games/game-" + std::to_string(i) + ".yml"))
            << "game:\n  exe: drive_c/game.exe\n  prefix: " << *home / ("Games/" + std::to_string(1000 + i))
            << "\nwine:\n  version: lutris-7.2-2-x86_64\n";
    testing::makeWinePrefix(*home / "Games/Heroic/Prefixes/1049", "Program Files/StarCraft", otherKeys);
    return *home;
}

void counters(benchmark::State& state, const WineHome& home, WinePrefixLocator& locator)
{
    if (locator.startFolder().empty())
        state.SkipWithError("the game was not found");
    state.counters["prefixes"] = static_cast<double>(winePrefixesOf(home).size());
    state.counters["MB read"] =
        static_cast<double>(std::filesystem::file_size(home.home + "/Games/1000/system.reg")) * 300 / 1e6;
}

// The first opening: every registry is read.
void BM_LocateGameAmong300Prefixes(benchmark::State& state)
{
    const WineHome home{homeWithPrefixes(static_cast<int>(state.range(0))).path(), "", {}, {}};
    for (auto _ : state) {
        WinePrefixLocator locator([&] { return winePrefixesOf(home); });
        benchmark::DoNotOptimize(locator.startFolder());
    }
    WinePrefixLocator locator([&] { return winePrefixesOf(home); });
    counters(state, home, locator);
}
// Helper threads read prefixes too: the CPU time is the whole process's.
BENCHMARK(BM_LocateGameAmong300Prefixes)
    ->Arg(0)
    ->Arg(2'000)
    ->Arg(10'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Every later opening: the registries have not changed since the first.
void BM_LocateGameAgainAmong300Prefixes(benchmark::State& state)
{
    const WineHome home{homeWithPrefixes(static_cast<int>(state.range(0))).path(), "", {}, {}};
    WinePrefixLocator locator([&] { return winePrefixesOf(home); });
    benchmark::DoNotOptimize(locator.startFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(locator.startFolder());
    counters(state, home, locator);
}
BENCHMARK(BM_LocateGameAgainAmong300Prefixes)
    ->Arg(10'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
