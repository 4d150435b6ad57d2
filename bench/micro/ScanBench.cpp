// The scan of a large "maps" tree must cost about what a plain directory walk costs.
#include "core/MapMask.h"
#include "fakes/CoreWiring.h"
#include "fakes/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zelvane;

// 100,000 map files in 100 folders of 1,000, a quarter of them Brood War maps.
const testing::TempDir& largeTree()
{
    static testing::TempDir tree;
    static bool made = false;
    if (!made) {
        for (int folder = 0; folder < 100; ++folder) {
            std::string dir = tree / ("maps/set" + std::to_string(folder));
            std::filesystem::create_directories(dir);
            for (int i = 0; i < 1000; ++i)
                std::ofstream(dir + "/(" + std::to_string(2 + i % 7) + ")Map " + std::to_string(i) +
                              (i % 4 == 0 ? ".scx" : ".scm"));
        }
        made = true;
    }
    return tree;
}

void BM_ScanAllMaps(benchmark::State& state)
{
    testing::CoreWiring core;
    core.registry.ScDir = largeTree().path();
    for (auto _ : state) {
        core.procedures.ScanMaps();
        benchmark::DoNotOptimize(core.view.maps.size());
    }
    state.counters["maps"] = static_cast<double>(core.view.maps.size());
}
BENCHMARK(BM_ScanAllMaps)->Unit(benchmark::kMillisecond);

void BM_PlainWalk(benchmark::State& state)
{
    std::string root = largeTree() / "maps";
    for (auto _ : state) {
        size_t count = 0;
        for (auto& entry : std::filesystem::recursive_directory_iterator(root))
            count += entry.is_regular_file() && matchesMask(entry.path().filename().string(), "*.sc*");
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_KeywordSearch(benchmark::State& state)
{
    testing::CoreWiring core;
    core.registry.ScDir = largeTree().path();
    core.procedures.ScanMaps();
    for (auto _ : state)
        benchmark::DoNotOptimize(core.procedures.FindMapByKeyword("map 999"));
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond);

} // namespace
