#include "WindowsFixture.h"

#include "core/Report.h"
#include "ui/support/ByteText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace zelvane::testing {
namespace {

// A file name is bytes, and need not be UTF-8: \xE9 is "é" in Latin-1. Each window that shows such a name
// and hands it back must hand back the same bytes, whatever it shows.
const std::string kMap = "(2)Caf\xE9.scm";
const std::string kWindow = "Caf\xE9 war";

using NotUtf8NameTest = WindowsFixture;

TEST_F(NotUtf8NameTest, TheListShowsTheMapAndTheSearchOffersAndCopiesTheSameBytes)
{
    std::ofstream(game / ("maps/" + kMap)) << "map";
    dialogs.answers = {true};
    mainform().SpeedButtonSearchMapClick();
    auto* list = child<QAbstractItemView>(mainform(), "ListBoxMapsinDir");
    QStringList shown;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        shown << list->model()->index(row, 0).data().toString();
    EXPECT_TRUE(shown.contains(fromBytes(game / ("maps/" + kMap)))) << toBytes(shown.join(QLatin1Char(',')));

    child<QLineEdit>(search(), "EditStacraftFile")->setText(QStringLiteral("caf"));
    QTest::mouseClick(child<QPushButton>(search(), "Button1"), Qt::LeftButton);

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0], (FakeDialogs::Shown{"confirm", copyQuestion(kMap)}));
    EXPECT_TRUE(std::filesystem::exists(game / ("maps/Zelvane/" + kMap)));
}

TEST_F(NotUtf8NameTest, TheSettingsWindowSavesAStoredWindowNameBackAsItWas)
{
    store.keys[programKey()] = {{"starcraftexe", {""}}, {"extensions", {"All"}}, {"windowname", {kWindow}}};
    mainform().Config1Click();
    EXPECT_EQ(child<QLineEdit>(config(), "EditWindowName")->text(), fromBytes(kWindow));

    QTest::mouseClick(child<QAbstractButton>(config(), "SpeedButton2"), Qt::LeftButton);

    EXPECT_EQ(store.keys[programKey()]["windowname"].text, kWindow);
    EXPECT_EQ(mainform().scRegistry().WindowName, kWindow);
}

} // namespace
} // namespace zelvane::testing
