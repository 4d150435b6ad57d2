// Loading and saving the settings store must grow in proportion to the size of its files: Wine's own
// registry files, which the store's format shares, hold millions of keys on a busy prefix.
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/HiveText.h"
#include "fakes/TempDir.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/WineRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zelvane;

// A registry file of `keys` keys, each with one short value: about 26 bytes a key, as in a large prefix's
// class registrations.
std::string generatedHive(int keys)
{
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
                       "\n#arch=win64\n";
    text.reserve(static_cast<std::size_t>(keys) * 26 + 256);
    char line[64];
    for (int i = 0; i < keys; ++i) {
        int length = std::snprintf(line, sizeof line, "\n[S\\\\k%07d] 1\n\"v\"=\"ab\"\n", i);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

void setKeyCount(benchmark::State& state, const std::string& text)
{
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseHive(benchmark::State& state)
{
    std::string text = generatedHive(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming(); // the reader keeps the text it reads: the copy is the file's reading
        std::string copy = text;
        state.ResumeTiming();
        auto hive = reg::Hive::parse(std::move(copy));
        benchmark::DoNotOptimize(hive.has_value());
    }
    setKeyCount(state, text);
}
BENCHMARK(BM_ParseHive)->Arg(48'000)->Arg(500'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

void BM_FormatHive(benchmark::State& state)
{
    std::string text = generatedHive(static_cast<int>(state.range(0)));
    auto hive = reg::Hive::parse(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(testing::hiveText(*hive).size());
    setKeyCount(state, text);
}
BENCHMARK(BM_FormatHive)->Arg(48'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// The program's own path through the store, from a user.reg that holds the program's settings among the
// generated keys: start-up loads them, closing the settings window saves them.
struct LargeStore {
    explicit LargeStore(int keys)
    {
        std::string text = generatedHive(keys) + "\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 1\n"
                                                 "\"StarcraftExe\"=\"/games/sc/StarCraft.exe\"\n";
        std::ofstream(dir / "user.reg", std::ios::binary) << text;
        size = text.size();
    }

    testing::TempDir dir;
    testing::FakeDialogs dialogs;
    testing::FakeMainView view;
    WineRegistryStore store{dir.path()};
    testing::FakeGameFolders gameFolders;
    FScRegistry registry{store, dialogs, view, gameFolders};
    std::size_t size = 0;
};

void BM_LoadSettings(benchmark::State& state)
{
    LargeStore large(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        large.registry.LoadSettings();
        benchmark::DoNotOptimize(large.registry.StarcraftExe.size());
    }
    state.counters["MB"] = static_cast<double>(large.size) / 1e6;
}
BENCHMARK(BM_LoadSettings)->Arg(48'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state)
{
    LargeStore large(static_cast<int>(state.range(0)));
    for (auto _ : state)
        large.registry.SaveSettings("/games/sc/StarCraft.exe", "Broodwar", "Brood war");
    state.counters["MB"] = static_cast<double>(large.size) / 1e6;
}
BENCHMARK(BM_SaveSettings)->Arg(48'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

} // namespace
