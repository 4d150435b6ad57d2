// The map list's details as the player meets them, in the main window on Qt's offscreen platform:
// - a hover until its tip is shown, the map's tileset already read (goals: ≤ 10 ms wall, ≤ 3 ms CPU of
//   the program and the helper together);
// - the longest the interface thread is held while the keyboard walks 1,000 maps with an assistive tool's
//   cursor on each (goal: ≤ 16 ms);
// - the same with a map whose reading hangs its helper until the deadline (goal: ≤ 16 ms);
// - the memory that the details of 300 distinct maps take once read, each with a terrain picture that
//   compresses badly (goal: within MapTips::kMemoryBound, 4 MB), and of 1,000, past the bound.
// Offscreen there is no assistive-technology bridge: the walk does what one makes the list do, asking each
// entry it reaches for its details (as the list does when a tool listens) and for its accessible description.
#include "HelperCpu.h"
#include "LargeGame.h"
#include "fakes/FakeApp.h"
#include "fakes/PointerRest.h"
#include "ui/MainForm.h"
#include "ui/MapListModel.h"
#include "ui/MapTips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <time.h>
#include <unistd.h>

namespace {

using namespace zelvane;
using namespace zelvane::testing;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The main window on a game folder whose maps are written by `write`, scanned, with the maps read by
// `reader` (the real helper when none).
class Window : FakeApp {
public:
    explicit Window(const std::function<void(const std::string& maps)>& write, Archives* reader = nullptr)
        : FakeApp({})
    {
        write(game / "maps");
        m_services = std::make_unique<AppServices>(
            AppServices{services, store, gameLocator, reader ? *reader : archives, services.buildCore});
        m_window = std::make_unique<Tmainform>(*m_services);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            std::abort();
        m_window->findChild<QAbstractButton*>(QStringLiteral("ScanMaps"))->click();
        list()->setFocus();
    }

    std::string folder() const { return game.path(); }
    QAbstractItemView* list()
    {
        return m_window->findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    }
    MapListModel* maps() { return static_cast<MapListModel*>(list()->model()); }

    void rest(int row) { restPointerOn(*list(), row); }

    // What an assistive tool's cursor on the current entry makes the list do.
    void readCurrentAsAToolWould()
    {
        const int row = list()->currentIndex().row();
        maps()->tipAt(row);
        if (QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list()))
            if (QAccessibleInterface* entry = view->child(row))
                benchmark::DoNotOptimize(entry->text(QAccessible::Description));
    }

    // The longest that one key and the events it leads to hold the interface thread, over `keys` keys.
    double longestStall(int keys, std::chrono::milliseconds between = {})
    {
        double longest = 0;
        for (int i = 0; i < keys; ++i) {
            const bool down = (i / (list()->model()->rowCount() - 1)) % 2 == 0;
            const auto start = Clock::now();
            QTest::keyClick(list(), down ? Qt::Key_Down : Qt::Key_Up);
            readCurrentAsAToolWould();
            QApplication::processEvents();
            longest = std::max(longest, ms(Clock::now() - start));
            if (between.count() > 0) {
                const auto until = Clock::now() + between;
                while (Clock::now() < until) {
                    const auto one = Clock::now();
                    QApplication::processEvents(QEventLoop::AllEvents, 1);
                    longest = std::max(longest, ms(Clock::now() - one));
                }
            }
        }
        return longest;
    }

private:
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<Tmainform> m_window;
};

void BM_HoverToTip(benchmark::State& state)
{
    Window window([](const std::string& maps) {
        writeLargeGame(std::filesystem::path(maps).parent_path().string(), maps + "/(8)Large.scx");
    });
    const std::string map = window.folder() + "/maps/(8)Large.scx";
    double cpu = 0; // of the program, during the hovers only
    auto hover = [&] {
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        // Another modification time: the map is read again, its tileset not.
        std::filesystem::last_write_time(map,
                                         std::filesystem::last_write_time(map) + std::chrono::seconds(1));
        const double cpuBefore = processCpuMs();
        const auto start = Clock::now();
        window.rest(0);
        // Waiting sleeps until the next event, so that the waiting costs no processor time.
        while (!QToolTip::isVisible() && Clock::now() - start < std::chrono::seconds(5))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto took = Clock::now() - start;
        cpu += processCpuMs() - cpuBefore;
        return took;
    };
    hover(); // the first: the tileset is read
    cpu = 0;
    const double helper = helperCpuMs();
    for (auto _ : state) {
        const auto took = hover();
        if (!QToolTip::isVisible())
            state.SkipWithError("no tip");
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["program_cpu_ms"] = cpu / n;
    state.counters["helper_cpu_ms"] = (helperCpuMs() - helper) / n;
    state.counters["total_cpu_ms"] = cpu / n + (helperCpuMs() - helper) / n;
}
BENCHMARK(BM_HoverToTip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void writeMaps(const std::string& maps, int count)
{
    SyntheticMap map;
    const std::string chk = map.chk();
    for (int i = 0; i < count; ++i)
        if (!writeMap(maps + "/(3)Map " + std::to_string(1000 + i) + ".scx", chk))
            std::abort();
}

void BM_KeyboardWalkOf1000Maps(benchmark::State& state)
{
    Window window([](const std::string& maps) { writeMaps(maps, 1000); });
    window.list()->setCurrentIndex(window.list()->model()->index(0, 0));
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, window.longestStall(1000));
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_KeyboardWalkOf1000Maps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeyboardWalkPastAHangingMap(benchmark::State& state)
{
    IsolatedArchives hanging(ZELVANE_TEST_HANGING_READER);
    Window window(
        [](const std::string& maps) {
            writeMaps(maps, 20);
            SyntheticMap map;
            if (!writeMap(maps + "/(2)Hangs.scx", map.chk()))
                std::abort();
        },
        &hanging);
    int hangs = 0;
    for (int r = 0; r < window.list()->model()->rowCount(); ++r)
        if (window.list()->model()->index(r, 0).data().toString().contains(QStringLiteral("Hangs")))
            hangs = r;
    double longest = 0;
    for (auto _ : state) {
        window.list()->setCurrentIndex(window.list()->model()->index(hangs, 0));
        window.rest(hangs);
        // Keys for three seconds: past the helper's deadline of two, its restart and the reads after it.
        longest = std::max(longest, window.longestStall(150, std::chrono::milliseconds(20)));
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_KeyboardWalkPastAHangingMap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The process's resident memory, in kilobytes.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Maps of 256 × 256 random tiles on a large random tileset, each its own: their pictures are as varied
// as a real map's, or more, and compress about as badly as any.
std::vector<std::string> writeVariedMaps(const std::string& game, int count)
{
    std::vector<std::string> paths{game + "/maps/(8)Map 1000.scx"};
    std::filesystem::create_directories(game + "/maps");
    writeLargeGame(game, paths.front());
    std::mt19937 random(11);
    for (int i = 1; i < count; ++i) {
        SyntheticMap map;
        map.width = map.height = 256;
        for (int t = 0; t < 256 * 256; ++t)
            map.tiles.push_back(static_cast<std::uint16_t>(random() % (1000 * 16)));
        paths.push_back(game + "/maps/(8)Map " + std::to_string(1000 + i) + ".scx");
        if (!writeMap(paths.back(), map.chk()))
            std::abort();
    }
    return paths;
}

void BM_TipMemoryAfterDistinctMaps(benchmark::State& state)
{
    FakeApp app({});
    const std::vector<std::string> maps = writeVariedMaps(app.game.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MapTips tips(app.archives, app.codePages, [&] { return app.game.path(); });
        const long before = residentKb();
        std::size_t read = 0;
        for (const std::string& map : maps) {
            (void)tips.tipFor(map);
            (void)QTest::qWaitFor([&] { return !tips.isReading(map); }, 10000);
            read += tips.tipFor(map).has_value();
        }
        std::size_t kept = 0;
        for (const std::string& map : maps)
            kept += !tips.knownText(map).isEmpty();
        state.counters["maps_read"] = static_cast<double>(read);
        state.counters["maps_kept"] = static_cast<double>(kept);
        state.counters["counted_mb"] = static_cast<double>(tips.memoryUsed()) / (1024.0 * 1024.0);
        state.counters["bound_mb"] = static_cast<double>(MapTips::kMemoryBound) / (1024.0 * 1024.0);
        state.counters["resident_growth_mb"] = static_cast<double>(residentKb() - before) / 1024.0;
        state.counters["newest_kept"] = !tips.knownText(maps.back()).isEmpty();
        if (tips.memoryUsed() > MapTips::kMemoryBound)
            state.SkipWithError("over the bound");
    }
}
BENCHMARK(BM_TipMemoryAfterDistinctMaps)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The application object lives in main(): left to static destruction, Qt tears down its input devices after
// the objects they hang off.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
