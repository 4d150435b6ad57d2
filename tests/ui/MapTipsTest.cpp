// The details of a map in the main window's list, as the player gets them: resting the pointer on an entry.
#include "MpqWriter.h"
#include "fakes/FakeApp.h"
#include "fakes/PointerRest.h"
#include "ui/MainForm.h"
#include "ui/MapListModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>

namespace zelvane::testing {
namespace {

class MapTipsTest : public ::testing::Test, protected FakeApp {
protected:
    MapTipsTest() : MapTipsTest({"(3)Valley.scx", "(2)Broken.scx"}) {}
    // The maps are readable but for "(2)Broken.scx"; they are read with `reader` when given.
    MapTipsTest(std::initializer_list<const char*> maps, Archives* reader = nullptr) : FakeApp(maps)
    {
        SyntheticMap map;
        map.title = "\x03Lost <Valley>";
        map.tiles.assign(64 * 64, 7);
        for (const char* name : maps) {
            if (std::string(name) != "(2)Broken.scx") {
                EXPECT_TRUE(writeMap(game / ("maps/" + std::string(name)), map.chk()));
            }
        }
        EXPECT_TRUE(writeDataArchive(game / "StarDat.mpq", {map.tileset}));
        m_services = std::make_unique<AppServices>(
            AppServices{services, store, gameLocator, reader ? *reader : archives, services.buildCore});
        m_window = std::make_unique<Tmainform>(*m_services);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->findChild<QAbstractButton*>(QStringLiteral("ScanMaps"))->click();
        list()->scrollToTop();
    }
    ~MapTipsTest() override { QToolTip::hideText(); }

    QAbstractItemView* list()
    {
        return m_window->findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    }
    MapListModel* maps() { return static_cast<MapListModel*>(list()->model()); }
    int row(const char* name)
    {
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            if (list()->model()->index(r, 0).data().toString().endsWith(QString::fromLatin1(name)))
                return r;
        ADD_FAILURE() << name << " not listed";
        return 0;
    }
    // Whether the tip names the entry's whole path (where it may wrap, at a separator).
    bool namesPath(QString tip, int r)
    {
        const QString path = list()->model()->index(r, 0).data().toString();
        return tip.remove(QChar(0x200B))
            .contains(QStringLiteral("<p>") + path.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    QString description(int r)
    {
        return list()->model()->index(r, 0).data(Qt::AccessibleDescriptionRole).toString();
    }

    // The pointer rests on the entry: its tip, once the map has been read.
    QString hover(int r)
    {
        // A tooltip fades out rather than going at once: the last one is gone before the pointer moves on.
        // The pointer leaves the list first, so that neither the help event still due for the entry it
        // rested on nor details read for that entry show its tip again meanwhile.
        QTest::mouseMove(list(), QPoint(-4, -4));
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        restPointerOn(*list(), r);
        // The map is read away from the window: its tip comes when it has been, the pointer still there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !maps()->tipPending(r); }, 5000));
        QApplication::processEvents();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<Tmainform> m_window;
};

TEST_F(MapTipsTest, HoveringAMapShowsItsDetailsBesideItsTerrain)
{
    const int valley = row("(3)Valley.scx");
    EXPECT_TRUE(description(valley).isEmpty()) << "the scan reads no map";
    const QString tip = hover(valley);
    for (const char* part :
         {"<b>Lost &lt;Valley&gt;</b>", "3 players", "64\u00D764", "Jungle", "Two bases each.",
          "<img src=\"data:image/png;base64,", "width=\"128\" height=\"128\""})
        EXPECT_TRUE(tip.contains(QString::fromUtf8(part))) << part << " in " << tip.left(300).toStdString();
    EXPECT_TRUE(namesPath(tip, valley)) << "above the details, the whole path";
    EXPECT_EQ(description(valley),
              QString::fromUtf8("Lost <Valley>\n3 players\n64\u00D764\nJungle\nTwo bases each."))
        << "a screen reader says the same";
}

TEST_F(MapTipsTest, TheTerrainIsPaintedInTheTooltip)
{
    ASSERT_FALSE(hover(row("(3)Valley.scx")).isEmpty());
    QWidget* label = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            label = widget;
    ASSERT_TRUE(label);
    const QImage shown = label->grab().toImage();
    int terrain = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            terrain += (shown.pixel(x, y) & 0xFFFFFF) == syntheticColour(7);
    EXPECT_GE(terrain, 128 * 128) << "every square of the map is tile 7";
}

TEST_F(MapTipsTest, AMapThatCannotBeReadShowsItsPathAlone)
{
    const int broken = row("(2)Broken.scx");
    const QString tip = hover(broken);
    EXPECT_TRUE(namesPath(tip, broken)) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<table"))) << "no details";
    EXPECT_TRUE(description(broken).isEmpty());
    EXPECT_TRUE(hover(row("(3)Valley.scx")).contains(QStringLiteral("3 players")));
    EXPECT_FALSE(hover(broken).contains(QStringLiteral("3 players")))
        << "the tip of another entry does not stay";
}

TEST_F(MapTipsTest, ATipThatComesAfterThePointerMovedOnIsNotShown)
{
    const int valley = row("(3)Valley.scx"), broken = row("(2)Broken.scx");
    restPointerOn(*list(), valley);
    QTest::mouseMove(list()->viewport(), list()->visualRect(list()->model()->index(broken, 0)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !maps()->tipPending(valley); }, 5000));
    QApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible()) << "the pointer is on another map";
    EXPECT_TRUE(description(valley).contains(QStringLiteral("3 players"))) << "read all the same";
    EXPECT_TRUE(hover(valley).contains(QStringLiteral("3 players"))) << "and shown at once when back";
}

TEST_F(MapTipsTest, AChangedFileIsReadAgainAndAGoneOneHasNoDetails)
{
    const int valley = row("(3)Valley.scx");
    EXPECT_TRUE(hover(valley).contains(QStringLiteral("3 players")));
    SyntheticMap changed;
    changed.owners = std::string(12, '\x06');
    const std::string path = game / "maps/(3)Valley.scx";
    ASSERT_TRUE(writeMap(path, changed.chk()));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_TRUE(hover(valley).contains(QStringLiteral("8 players")));
    EXPECT_TRUE(description(valley).contains(QStringLiteral("8 players")));
    std::filesystem::remove(path);
    const QString gone = hover(valley);
    EXPECT_TRUE(namesPath(gone, valley) && !gone.contains(QStringLiteral("<table"))) << gone.toStdString();
    EXPECT_TRUE(description(valley).isEmpty()) << "a map that has gone has no details";
}

// A map whose reading hangs holds the helper that reads it until its deadline, never the window: the list
// still answers the arrow keys at once, and the next map's details come.
class HangingMapTest : public MapTipsTest {
protected:
    HangingMapTest() : MapTipsTest({"(2)A Hangs.scx", "(3)B Valley.scx", "(4)C Next.scx"}, &m_hanging) {}
    // The window reads through m_hanging, which goes before the base class's members.
    ~HangingMapTest() override { m_window.reset(); }

    // The helper's process id once it hangs, else 0.
    pid_t hangingHelper()
    {
        std::ifstream marker(game / "maps/hanging");
        pid_t pid = 0;
        return marker >> pid ? pid : 0;
    }
    void rest(int r) { restPointerOn(*list(), r); }

    IsolatedArchives m_hanging{ZELVANE_TEST_HANGING_READER, std::chrono::seconds(3)};
};

TEST_F(HangingMapTest, TheListAnswersTheKeysAndTheNextMapsDetailsAppear)
{
    const int hangs = row("(2)A Hangs.scx"), next = row("(4)C Next.scx");
    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(hangs, 0));
    rest(hangs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return hangingHelper() != 0; }, 5000));
    const pid_t helper = hangingHelper();

    // Away from the entry that hangs, whichever row it is on.
    const Qt::Key away = hangs == 0 ? Qt::Key_Down : Qt::Key_Up;
    QTest::keyClick(list(), away);
    EXPECT_NE(list()->currentIndex().row(), hangs);
    QTest::keyClick(list(), away == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(list()->currentIndex().row(), hangs);
    QTest::keyClick(list(), away);
    EXPECT_NE(list()->currentIndex().row(), hangs);
    EXPECT_EQ(::kill(helper, 0), 0) << "the keys were answered while the helper still hangs";

    rest(next);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000))
        << "the next map's details, after the hanging helper's deadline";
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("3 players")));
    EXPECT_TRUE(description(next).contains(QStringLiteral("3 players")));
    EXPECT_TRUE(description(hangs).isEmpty()) << "the map that hangs has no details";
}

} // namespace
} // namespace zelvane::testing
