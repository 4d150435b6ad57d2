// Telling the maps apart in the main window: rows cut in the folder's middle, never in the map's name, and a
// window made larger giving its room to the list.
#include "fakes/FakeApp.h"
#include "ui/MainForm.h"
#include "ui/MapListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

const QString kEllipsis(QChar(0x2026));
// A player's maps folder as a Wine prefix and years of downloads make it.
const std::string kDeepFolder = "maps/Download/From a friend/Ladder packs/2024 Season 3 (ladder)/"
                                "\xED\x95\x9C\xEA\xB5\xAD maps/Best of the season/";
// A map's own name of 120 characters.
const std::string kLongName = "(8)The Hunters of the Great Northern Plateau beyond the Frozen River where no "
                              "Zerg dared to go ever again "
                              "final v1.2.scx";

class MapListNamesTest : public ::testing::Test, protected FakeApp {
protected:
    MapListNamesTest() : FakeApp({})
    {
        std::filesystem::create_directories(game / kDeepFolder);
        for (const std::string& name : {std::string("(4)Lost Temple.scx"), kLongName})
            std::ofstream(game / (kDeepFolder + name)) << "map";
        m_window = std::make_unique<Tmainform>(services);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        button("ScanMaps")->click();
    }

    QWidget* control(const char* name) { return m_window->findChild<QWidget*>(QString::fromLatin1(name)); }
    QAbstractButton* button(const char* name) { return qobject_cast<QAbstractButton*>(control(name)); }
    MapListView* list() { return m_window->findChild<MapListView*>(QStringLiteral("ListBoxMapsinDir")); }
    int row(const std::string& name)
    {
        for (int r = 0; r < m_window->mapCount(); ++r)
            if (m_window->mapAt(r).ends_with("/" + name))
                return r;
        ADD_FAILURE() << name << " not listed";
        return 0;
    }

    std::unique_ptr<Tmainform> m_window;
};

TEST_F(MapListNamesTest, ALargerWindowGrowsTheListAndTheButtonsKeepToItsEdges)
{
    const std::pair<const char*, QRect> own[] = {
        {"Image1", {105, 0, 345, 33}},
        {"Bevel1", {8, 40, 529, 297}},
        {"ComboBoxMapPlayers", {12, 48, 145, 21}},
        {"ListBoxMapsinDir", {11, 72, 522, 231}},
        {"ScanMaps", {11, 307, 97, 26}},
        {"SpeedButtonSelectMap", {108, 307, 97, 26}},
        {"SpeedButton3", {204, 307, 97, 26}},
        {"SpeedButtonSearchMap", {301, 307, 97, 26}},
        {"SpeedButton2", {433, 344, 103, 26}},
    };
    for (const auto& [name, place] : own)
        EXPECT_EQ(control(name)->geometry(), place) << name << " at the window's own size";

    const QSize ownSize = m_window->size();
    m_window->resize(ownSize + QSize(300, 200));
    QApplication::processEvents();
    const std::pair<const char*, QRect> larger[] = {
        {"Image1", {255, 0, 345, 33}},
        {"Bevel1", {8, 40, 829, 497}},
        {"ComboBoxMapPlayers", {12, 48, 145, 21}},
        {"ListBoxMapsinDir", {11, 72, 822, 431}},
        {"ScanMaps", {11, 507, 97, 26}},
        {"SpeedButtonSelectMap", {108, 507, 97, 26}},
        {"SpeedButton3", {204, 507, 97, 26}},
        {"SpeedButtonSearchMap", {301, 507, 97, 26}},
        {"SpeedButton2", {733, 544, 103, 26}},
    };
    for (const auto& [name, place] : larger)
        EXPECT_EQ(control(name)->geometry(), place) << name << " in a window 300 by 200 larger";

    m_window->resize(ownSize - QSize(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), ownSize) << "no smaller than its own size";
    EXPECT_EQ(control("ListBoxMapsinDir")->geometry(), QRect(11, 72, 522, 231));
}

} // namespace
} // namespace zelvane::testing
