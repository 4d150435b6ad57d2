// Telling the maps apart in the main window: rows cut in the folder's middle, never in the map's name, and a
// window made larger giving its room to the list.
#include "fakes/FakeApp.h"
#include "ui/ElidedPath.h"
#include "ui/MainForm.h"
#include "ui/MapListView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

// The single character U+2026, not three dots. The tests take it as the mark of a cut: a shown
// text that contains it has lost something, so they check both for it and for what must survive
// around it.
const QString kEllipsis(QChar(0x2026));
// A player's maps folder as a Wine prefix and years of downloads make it.
const std::string kDeepFolder = "maps/Download/From a friend/Ladder packs/2024 Season 3 (ladder)/"
                                "\xED\x95\x9C\xEA\xB5\xAD maps/Best of the season/";
// A map's own name of 120 characters.
const std::string kLongName = "(8)The Hunters of the Great Northern Plateau beyond the Frozen River where no "
                              "Zerg dared to go ever again "
                              "final v1.2.scx";

// One width to try on one path. The widths are given relative to measured text, since the pixel
// width of a string depends on the font of the machine that runs the test.
struct ElisionCase {
    const char* name;
    QString path;
    int extra; // the width: the whole path's less this, or when `ofName`, the name's plus this
    bool ofName;
    // The two are checked separately and may overlap: a path that fits has the whole path in both.
    // The case without room asks nothing of the end.
    QString starts, ends; // what the shown text begins and ends with
};

TEST(ElidedPathTest, TheFolderGoesFirstThenTheNamesMiddleNeverItsExtension)
{
    // The same metrics measure the widths here and do the cutting in elidedPath, so the cases hold
    // for whatever font the application has.
    const QFontMetrics metrics(QApplication::font());
    const QString name = QStringLiteral("(4)Lost Temple.scx");
    const QString deep =
        QStringLiteral("/home/player/.wine/drive_c/Program Files (x86)/StarCraft/maps/") + name;
    const QString longName = QString::fromStdString(kLongName);
    // In the second case the width is the name, "…/" and 100 pixels more, which leaves room for
    // the folder's first letters, "/ho". In the third only 2 pixels are spare, too few for a
    // letter, so the folder shrinks to the ellipsis. With -300 the name itself must be cut, and it
    // keeps its beginning and its extension. The last case takes the name's width from itself,
    // which gives a width of 0.
    const ElisionCase cases[] = {
        {"a path that fits stays", deep, 0, false, deep, deep},
        {"the folder's middle goes", deep, metrics.horizontalAdvance(QStringLiteral("…/")) + 100, true,
         QStringLiteral("/ho"), QStringLiteral("/") + name},
        {"only the folder's end is left", deep, metrics.horizontalAdvance(QStringLiteral("…/")) + 2, true,
         kEllipsis + QStringLiteral("/") + name, name},
        {"a name too long loses its middle", QStringLiteral("/maps/") + longName, -300, true,
         kEllipsis + QStringLiteral("/(8)The"), QStringLiteral(".scx")},
        {"a name without a folder", longName, -300, true, QStringLiteral("(8)The"),
         QStringLiteral(" v1.2.scx")},
        {"no room at all", deep, -metrics.horizontalAdvance(name), true, kEllipsis, QString()},
    };
    for (const ElisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A path without a slash gives -1 here, so that mid(slash + 1) below starts at 0 and
        // measures the whole text as the name. The case without a folder relies on this.
        const qsizetype slash = c.path.lastIndexOf(QLatin1Char('/'));
        const int width = c.ofName ? metrics.horizontalAdvance(c.path.mid(slash + 1)) + c.extra
                                   : metrics.horizontalAdvance(c.path) - c.extra;
        const QString shown = elidedPath(c.path, metrics, width);
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
        // Below the width of "…/…" the result is not held to the width: at width 0 the ellipsis is
        // still expected, though it is wider than that.
        if (width > metrics.horizontalAdvance(QStringLiteral("…/…"))) {
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
        }
    }
    // Between the second and third cases: 60 pixels beyond "…/" and the name. How much of the
    // folder remains is left open; the name must be whole and the cut must be marked.
    const QString cut =
        elidedPath(deep, metrics, metrics.horizontalAdvance(QStringLiteral("…/") + name) + 60);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("/") + name) && cut.contains(kEllipsis)) << cut.toStdString();
}

// Shows a main window whose list holds two maps in the deep folder, one with a short name and one
// with a long. FakeApp is a base class, so it is built before the window and destroyed after it,
// and the services the window is given outlive it.
class MapListNamesTest : public ::testing::Test, protected FakeApp {
protected:
    MapListNamesTest() : FakeApp({})
    {
        // Opening an ofstream does not create missing folders, so the whole chain is made first.
        // Both files must be there before the click on ScanMaps below, which fills the list. They
        // hold just the word "map", because only their names matter here.
        std::filesystem::create_directories(game / kDeepFolder);
        for (const std::string& name : {std::string("(4)Lost Temple.scx"), kLongName})
            std::ofstream(game / (kDeepFolder + name)) << "map";
        m_window = std::make_unique<Tmainform>(services);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        button("ScanMaps")->click();
    }

    // Looks a widget up by its Qt object name, at any depth below the window. The names in the
    // tests must therefore match the objectName of each control exactly.
    QWidget* control(const char* name) { return m_window->findChild<QWidget*>(QString::fromLatin1(name)); }
    QAbstractButton* button(const char* name) { return qobject_cast<QAbstractButton*>(control(name)); }
    MapListView* list() { return m_window->findChild<MapListView*>(QStringLiteral("ListBoxMapsinDir")); }
    // Finds a map by its file name, so the tests do not depend on the order of the list. The slash
    // put before the name makes the whole file name match, not just the tail of a longer one.
    int row(const std::string& name)
    {
        for (int r = 0; r < m_window->mapCount(); ++r)
            if (m_window->mapAt(r).ends_with("/" + name))
                return r;
        // Marks the test as failed but lets it run on with the first row, as ADD_FAILURE does not
        // return.
        ADD_FAILURE() << name << " not listed";
        return 0;
    }

    std::unique_ptr<Tmainform> m_window;
};

TEST_F(MapListNamesTest, ARowKeepsItsMapsNameAndItsItemTheWholePath)
{
    const QString name = QStringLiteral("(4)Lost Temple.scx");
    const QString longName = QString::fromStdString(kLongName);
    // At the window's own size the short name fits but its folder does not, so the cut falls in
    // the folder.
    const QString shortRow = list()->shownText(row("(4)Lost Temple.scx"));
    EXPECT_TRUE(shortRow.endsWith(QStringLiteral("/") + name) && shortRow.contains(kEllipsis))
        << shortRow.toStdString();
    // The long name alone is wider than the row. The folder is reduced to the ellipsis, and the
    // name keeps its first 20 characters, "(8)The Hunters of th", and its end, with a second cut
    // between them.
    const QString longRow = list()->shownText(row(kLongName));
    EXPECT_TRUE(longRow.startsWith(kEllipsis + QStringLiteral("/") + longName.left(20)))
        << longRow.toStdString();
    EXPECT_TRUE(longRow.endsWith(QStringLiteral(" v1.2.scx"))) << longRow.toStdString();

    // What reads the list gets the whole path: the core, the item's text, a screen reader.
    const std::string whole = game / (kDeepFolder + kLongName);
    // The row number is looked up again for each question, and each way of reading must give the
    // uncut path. The cut belongs to what is painted, so an ellipsis in any of these would hand a
    // path that does not exist to whoever reads it.
    EXPECT_EQ(m_window->mapAt(row(kLongName)), whole);
    EXPECT_EQ(list()->model()->index(row(kLongName), 0).data().toString().toStdString(), whole);
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(list())->child(row(kLongName));
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name).toStdString(), whole);

    // With room enough, the long name is shown whole too, and what is cut is the folder.
    const int room = list()->fontMetrics().horizontalAdvance(longName) + 150;
    // The list widens by as much as the window does, so the window gets the difference between the
    // wanted and the present viewport width. With a viewport of 500 and a room of 900, it would
    // grow by 400.
    m_window->resize(m_window->width() + room - list()->viewport()->width(), m_window->height());
    // The resize reaches the layout through events, which must be handled before the row is asked
    // for its text at the new width.
    QApplication::processEvents();
    const QString wideRow = list()->shownText(row(kLongName));
    EXPECT_TRUE(wideRow.endsWith(QStringLiteral("/") + longName) && wideRow.contains(kEllipsis))
        << wideRow.toStdString();
}

// Compares the geometry of each control at three window sizes: its own, a larger one and a smaller
// one.
TEST_F(MapListNamesTest, ALargerWindowGrowsTheListAndTheButtonsKeepToItsEdges)
{
    // Each QRect is x, y, width and height within the control's parent. These places are the base
    // from which the larger ones below are derived.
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
    // The extra 300 by 200 goes to the list (522 by 231 becomes 822 by 431) and to Bevel1. Image1
    // stays centred and moves by half the width, from 105 to 255. The lower row of buttons moves
    // down by 200 and keeps its x, SpeedButton2 follows the bottom right corner, and the combo box
    // stays where it was.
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

    // Measured from the saved size, not from the enlarged one, so this is 100 pixels under the
    // window's own size both ways.
    m_window->resize(ownSize - QSize(100, 100));
    QApplication::processEvents();
    // A smaller window (a small screen at a large scale) scrolls the layout of its own size.
    EXPECT_EQ(m_window->size(), ownSize - QSize(100, 100))
        << "a smaller window is allowed, for small screens";
    EXPECT_EQ(control("ListBoxMapsinDir")->geometry(), QRect(11, 72, 522, 231))
        << "the layout keeps its own size";
}

} // namespace
} // namespace zelvane::testing
