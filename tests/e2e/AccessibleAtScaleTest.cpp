// What a screen magnifier or a screen reader is told of the main window's places on a HiDPI screen
// (QT_SCALE_FACTOR=2), against where the window really is on the X server.
#include "AtSpi.h"
#include "Desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelvane::testing {
namespace {

constexpr int kScale = 2;
// The Scan for Maps button and the map list inside the main window's client area, at scale 1.
constexpr Place kScanForMaps{11, 307, 97, 26};
constexpr Place kMapList{11, 72, 522, 231};
constexpr Place kClose{433, 344, 103, 26};

// A place of the layout as it lies on the screen: `client` is where the client area's top left corner is.
Place onScreen(Place control, int clientLeft, int clientTop)
{
    return {clientLeft + control.left * kScale, clientTop + control.top * kScale, control.width * kScale,
            control.height * kScale};
}

// "WIDTHxHEIGHT+X+Y", as X tools write a geometry.
std::string geometry(int x, int y, int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
}
std::string geometry(const Place& place)
{
    return geometry(place.left, place.top, place.width, place.height);
}
std::string geometry(const AtSpi::Extents& extents)
{
    return geometry(extents.x, extents.y, extents.width, extents.height);
}

class AtScale : public Desktop {
protected:
    // Room for the window at twice its size.
    static void SetUpTestSuite() { startServer("1600x1200x24"); }

    void SetUp() override
    {
        Desktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_atSpi = AtSpi::start(server().environment());
        if (!m_atSpi)
            GTEST_SKIP() << AtSpi::why();
        addProgramEnvironment(m_atSpi->programEnvironment());
        addProgramEnvironment({"QT_SCALE_FACTOR=2"});
    }
    void TearDown() override
    {
        Desktop::TearDown();
        m_atSpi.reset();
    }

    std::unique_ptr<AtSpi> m_atSpi;
};

TEST_F(AtScale, TheReportedPlacesAreTheScreensAndAClickThereLands)
{
    installGame({"(2)Valley.scm"});
    launchProgram();
    Window main = waitForWindow(kMainTitle);
    ASSERT_TRUE(main && waitUntilActive(main)) << "the main window did not come up";
    const Place window = screenPlace(main);
    // The client area is the window's lower part; the menu bar is above it.
    const int clientTop = window.top + window.height - kMainClientHeight * kScale;
    ASSERT_EQ(window.width, 554 * kScale) << "the window is not drawn at twice its size";

    auto mainObject = m_atSpi->find("frame", kMainTitle);
    ASSERT_TRUE(mainObject) << "the main window is not on the accessibility bus";
    auto mainExtents = m_atSpi->extents(*mainObject);
    ASSERT_TRUE(mainExtents);
    EXPECT_EQ(geometry(*mainExtents), geometry(window)) << "the main window";

    auto scan = m_atSpi->find("push button", "Scan for Maps");
    ASSERT_TRUE(scan);
    auto scanExtents = m_atSpi->extents(*scan);
    ASSERT_TRUE(scanExtents);
    const Place scanPlace = onScreen(kScanForMaps, window.left, clientTop);
    EXPECT_EQ(geometry(*scanExtents), geometry(scanPlace)) << "Scan for Maps";

    // A click where the button is said to be scans: the map's entry appears in the list.
    clickAt(scanExtents->x + scanExtents->width / 2, scanExtents->y + scanExtents->height / 2);
    auto entry = m_atSpi->find("list item", gameFolder() + "/maps/(2)Valley.scm");
    ASSERT_TRUE(entry) << "the click at the reported centre of Scan for Maps did not scan";
    auto entryExtents = m_atSpi->extents(*entry);
    ASSERT_TRUE(entryExtents);
    // The first line of the list, inside the list's frame, as wide as the list less its frame and scroll
    // bar, and as tall as a line of text at twice the size.
    const Place list = onScreen(kMapList, window.left, clientTop);
    EXPECT_GT(entryExtents->x, list.left);
    EXPECT_LE(entryExtents->x, list.left + 3 * kScale);
    EXPECT_GT(entryExtents->y, list.top);
    EXPECT_LE(entryExtents->y, list.top + 3 * kScale);
    EXPECT_GT(entryExtents->width, list.width * 3 / 4);
    EXPECT_LT(entryExtents->x + entryExtents->width, list.left + list.width);
    EXPECT_GE(entryExtents->height, 10 * kScale);
    EXPECT_LE(entryExtents->height, 20 * kScale)
        << "the entry at " << geometry(*entryExtents) << ", the list at " << geometry(list);
}

// A window dragged larger gives its room to the list; the buttons keep their distances to the edges they
// stand by: Scan for Maps to the left and bottom, Close to the right and bottom.
TEST_F(AtScale, ALargerWindowGrowsTheListAndKeepsTheButtonsByItsEdges)
{
    installGame({"(2)Valley.scm"});
    launchProgram();
    Window main = waitForWindow(kMainTitle);
    ASSERT_TRUE(main && waitUntilActive(main)) << "the main window did not come up";
    const Place own = screenPlace(main);
    constexpr int kWider = 300, kTaller = 160;
    resizeWindow(main, own.width + kWider, own.height + kTaller);
    ASSERT_TRUE(waitFor([&] { return screenPlace(main).width == own.width + kWider; })) << "not resized";
    const Place window = screenPlace(main);
    ASSERT_EQ(window.height, own.height + kTaller);
    const int clientTop = window.top + window.height - kMainClientHeight * kScale - kTaller;

    auto extentsOf = [&](const char* role, const std::string& name) {
        auto object = m_atSpi->find(role, name);
        EXPECT_TRUE(object) << role << " " << name;
        return object ? m_atSpi->extents(*object).value_or(AtSpi::Extents{}) : AtSpi::Extents{};
    };
    // Where the window lies at an odd pixel, the program knows its place to half a pixel of its own.
    auto expectAt = [](const AtSpi::Extents& seen, const Place& place, const char* what) {
        EXPECT_LE(std::abs(seen.x - place.left), 1)
            << what << " at " << geometry(seen) << ", not " << geometry(place);
        EXPECT_LE(std::abs(seen.y - place.top), 1)
            << what << " at " << geometry(seen) << ", not " << geometry(place);
        EXPECT_EQ(seen.width, place.width) << what;
        EXPECT_EQ(seen.height, place.height) << what;
    };
    const Place scan = onScreen(kScanForMaps, window.left, clientTop + kTaller);
    expectAt(extentsOf("push button", "Scan for Maps"), scan, "Scan for Maps");
    expectAt(extentsOf("push button", "Close"), onScreen(kClose, window.left + kWider, clientTop + kTaller),
             "Close");
    clickAt(scan.left + scan.width / 2, scan.top + scan.height / 2);
    const AtSpi::Extents entry = extentsOf("list item", gameFolder() + "/maps/(2)Valley.scm");
    const Place list = onScreen(kMapList, window.left, clientTop);
    EXPECT_GT(entry.width, list.width * 3 / 4 + kWider) << "the list did not grow across";
    EXPECT_LT(entry.x + entry.width, list.left + list.width + kWider);
}

// A map whose details cannot be read (the file is not a map) still has a tip: its whole path, which the
// list's row may not show.
TEST_F(AtScale, TheTipOfAMapThatCannotBeReadNamesItsWholePath)
{
    installGame({});
    const std::string folder = gameFolder() + "/maps/Download/From a friend/Ladder packs/2024 Season 3/";
    std::filesystem::create_directories(folder);
    const std::string path =
        folder + "(8)The Hunters of the Great Northern Plateau beyond the Frozen River.scx";
    std::ofstream(path) << "not a map";
    launchProgram();
    Window main = waitForWindow(kMainTitle);
    ASSERT_TRUE(main && waitUntilActive(main)) << "the main window did not come up";
    auto scan = m_atSpi->find("push button", "Scan for Maps");
    ASSERT_TRUE(scan);
    const AtSpi::Extents button = m_atSpi->extents(*scan).value_or(AtSpi::Extents{});
    clickAt(button.x + button.width / 2, button.y + button.height / 2);
    auto entry = m_atSpi->find("list item", path);
    ASSERT_TRUE(entry) << "the map is not listed";
    const AtSpi::Extents row = m_atSpi->extents(*entry).value_or(AtSpi::Extents{});
    // The pointer comes to rest on the entry.
    pointAt(row.x + row.width / 2, row.y + row.height / 2);
    auto tip = m_atSpi->findContaining("tool tip", "Frozen River.scx");
    ASSERT_TRUE(tip) << "no tip";
    std::string shown = tip->name;
    // The separators are where the tip may wrap: a zero-width space after each (as gdbus writes it).
    for (std::size_t at; (at = shown.find("\\u200b")) != std::string::npos;)
        shown.erase(at, 6);
    EXPECT_EQ(shown, path);
}

} // namespace
} // namespace zelvane::testing
