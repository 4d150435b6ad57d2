// The details of the largest map, with its terrain picture, as a hover reads them (through the helper
// process, as the program does): with its tileset already read, and the first time (the tileset read from
// the game's data archive too). The helper serves every read of a case and is stopped at its end, so that
// its processor time is counted.
#include "HelperCpu.h"
#include "LargeGame.h"
#include "MpqWriter.h"
#include "core/MapDetails.h"
#include "fakes/TempDir.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/storm/IsolatedArchives.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zelvane;
using namespace zelvane::testing;

// A game folder with the large map and tileset.
struct LargeGame {
    TempDir dir;
    std::string map = dir / "(8)Large.scx";

    LargeGame() { writeLargeGame(dir.path(), map); }
};

void countHelperCpu(benchmark::State& state, double before)
{
    state.counters["helper_cpu_ms"] = (helperCpuMs() - before) / static_cast<double>(state.iterations());
}

void BM_MapDetailsTilesetCached(benchmark::State& state)
{
    LargeGame game;
    IsolatedArchives archives(ZELVANE_TEST_ARCHIVE_READER);
    IconvCodePages codePages;
    MapDetailsReader reader(archives, codePages);
    reader.read(game.map, game.dir.path());
    const double before = helperCpuMs();
    for (auto _ : state) {
        std::optional<MapDetails> details = reader.read(game.map, game.dir.path());
        if (!details || details->picture.pixels.size() != 128 * 128)
            state.SkipWithError("no picture");
    }
    countHelperCpu(state, before);
}
BENCHMARK(BM_MapDetailsTilesetCached)->Unit(benchmark::kMillisecond);

void BM_MapDetailsFirstOfTileset(benchmark::State& state)
{
    LargeGame game;
    IsolatedArchives archives(ZELVANE_TEST_ARCHIVE_READER);
    IconvCodePages codePages;
    const double before = helperCpuMs();
    for (auto _ : state) {
        MapDetailsReader reader(archives, codePages);
        std::optional<MapDetails> details = reader.read(game.map, game.dir.path());
        if (!details || details->picture.pixels.size() != 128 * 128)
            state.SkipWithError("no picture");
    }
    countHelperCpu(state, before);
}
BENCHMARK(BM_MapDetailsFirstOfTileset)->Unit(benchmark::kMillisecond);

} // namespace
