#include "WindowsFixture.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zelvane::testing {
namespace {

using SearchWindowTest = WindowsFixture;

const char* const kValleyQuestion = "Map (2)Valley.scm selected do you want to copy this map to the Zelvane "
                                    "directory inside the starcraft maps directory?";

TEST_F(SearchWindowTest, SearchMapResetsTheFilterThenScansOnceThenShowsTheWindow)
{
    auto* filter = child<QComboBox>(mainform(), "ComboBoxMapPlayers");
    auto* list = child<QAbstractItemView>(mainform(), "ListBoxMapsinDir");
    filter->setCurrentIndex(3);
    ASSERT_NE(filter->currentText(), QStringLiteral("All Maps"));
    struct Scan {
        QString filter;
        bool searchShown;
        bool operator==(const Scan&) const = default;
    };
    std::vector<Scan> scans;
    QObject::connect(list->model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
        scans.push_back({filter->currentText(), search().isVisible()});
    });

    QTest::mouseClick(child<QPushButton>(mainform(), "SpeedButtonSearchMap"), Qt::LeftButton);

    EXPECT_EQ(scans, (std::vector<Scan>{{QStringLiteral("All Maps"), false}}));
    EXPECT_TRUE(search().isVisible());
    EXPECT_EQ(list->model()->rowCount(), 2) << "both map types are listed after the reset";
}

TEST_F(SearchWindowTest, TheQuestionNamesTheFoundMapAndOnlyYesCopiesIt)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No or the close box");
        std::filesystem::remove_all(game / "maps/Zelvane");
        dialogs.shown.clear();
        dialogs.answers = {yes};
        mainform().SpeedButtonSearchMapClick();
        child<QLineEdit>(search(), "EditStacraftFile")->setText(QStringLiteral("valley"));

        QTest::mouseClick(child<QPushButton>(search(), "Button1"), Qt::LeftButton);

        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0], (FakeDialogs::Shown{"confirm", kValleyQuestion}));
        EXPECT_EQ(std::filesystem::exists(game / "maps/Zelvane/(2)Valley.scm"), yes);
        EXPECT_EQ(dialogs.shown.size(), yes ? 2u : 1u) << "only a copy is confirmed";
    }
}

TEST_F(SearchWindowTest, EachTimeItOpensWhatIsTypedGoesToTheKeyword)
{
    mainform().SpeedButtonSearchMapClick();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&search()));
    auto* keyword = child<QLineEdit>(search(), "EditStacraftFile");
    EXPECT_EQ(QApplication::focusWidget(), keyword);
    QTest::keyClick(keyword, Qt::Key_Tab); // to "Search", then closed from there
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(search().isVisible());

    mainform().SpeedButtonSearchMapClick();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&search()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("valley"));
    EXPECT_EQ(keyword->text(), QStringLiteral("valley"));
}

TEST_F(SearchWindowTest, EnterDoesNotSearchAndTheKeywordOutlivesClosing)
{
    mainform().SpeedButtonSearchMapClick();
    auto* edit = child<QLineEdit>(search(), "EditStacraftFile");
    QTest::keyClicks(edit, QStringLiteral("lost"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown.empty());

    QTest::mouseClick(child<QAbstractButton>(search(), "SpeedButton2"), Qt::LeftButton);
    EXPECT_FALSE(search().isVisible());
    mainform().SpeedButtonSearchMapClick();
    EXPECT_TRUE(search().isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("lost"));
}

} // namespace
} // namespace zelvane::testing
