// The details of the largest map, with its terrain picture, as a hover reads them (through the helper
// process, as the program does): with its tileset already
// read, and the first time (the tileset read from the game's data archive too). The tileset is as large as
// the game's largest (about 1,000 tile groups, 5,000 megatiles, 32,000 minitiles), with random contents so
// that the archive's compression gains what it would on the game's own.
#include "MpqWriter.h"
#include "core/MapDetails.h"
#include "fakes/TempDir.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/posix/IsolatedArchives.h"

#include <benchmark/benchmark.h>

#include <random>

#include <sys/resource.h>

namespace {

using namespace zelvane;
using namespace zelvane::testing;

std::string randomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A game folder with a large tileset in StarDat.mpq and a 256 × 256 map using it.
struct LargeGame {
    TempDir dir;
    std::string map = dir / "(8)Large.scx";

    LargeGame()
    {
        std::mt19937 random(7);
        SyntheticMap large;
        large.width = large.height = 256;
        for (int i = 0; i < 256 * 256; ++i)
            large.tiles.push_back(static_cast<std::uint16_t>(random() % (1000 * 16)));
        auto names = tilesetFileNames(large.tileset);
        if (!writeMap(map, large.chk()) ||
            !writeMpq(dir / "StarDat.mpq", {{names[0], randomBytes(random, 1000 * 52)},
                                            {names[1], randomBytes(random, 5000 * 32)},
                                            {names[2], randomBytes(random, 32000 * 64)},
                                            {names[3], randomBytes(random, 1024)}}))
            std::abort();
    }
};

// The processor time of the helper processes that ended so far, in milliseconds: the benchmark's own CPU
// column counts only this process.
double helperCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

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
