#include "core/ReportDelivery.h"
#include "fakes/FakeApp.h"
#include "ui/MainForm.h"
#include "ui/ReportNoticeWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;
using Wait = ReportNotice::Wait;

class ReportNoticeTest : public ::testing::Test {
protected:
    QLabel* text() { return notice.findChild<QLabel*>(QStringLiteral("ReportNoticeText")); }
    QPushButton* cancel() { return notice.findChild<QPushButton*>(QStringLiteral("ReportNoticeCancel")); }
    // Runs `step` once the wait has begun, from the wait's own event loop.
    static void during(std::function<void()> step) { QTimer::singleShot(150ms, std::move(step)); }

    ReportNoticeWindow notice;
};

TEST_F(ReportNoticeTest, AWaitEndsOnTheFocusOnCancelOrAfterItsTime)
{
    ASSERT_TRUE(text() && cancel());
    EXPECT_EQ(notice.objectName(), QStringLiteral("ReportNotice"));

    bool focused = false;
    during([&] {
        EXPECT_TRUE(notice.isVisible());
        EXPECT_TRUE(cancel()->isVisible());
        EXPECT_EQ(text()->text(), QStringLiteral("Click the window 'Brood war' to receive the report"));
        focused = true;
    });
    EXPECT_EQ(notice.waitForFocus(
                  waitingText("Brood war"), [&] { return focused; }, 30s),
              Wait::Focused);
    EXPECT_FALSE(notice.isVisible());

    during([&] { QTest::mouseClick(cancel(), Qt::LeftButton); });
    EXPECT_EQ(notice.waitForFocus(
                  waitingText("Brood war"), [] { return false; }, 30s),
              Wait::Cancelled);

    EXPECT_EQ(notice.waitForFocus(
                  waitingText("Brood war"), [] { return false; }, 1s),
              Wait::TimedOut);
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(ReportNoticeTest, WhileItWaitsTheOtherWindowsTakeNoInput)
{
    FakeApp app({"(2)Valley.scm"});
    Tmainform main(app.services);
    main.show();
    auto* scan = main.findChild<QAbstractButton*>(QStringLiteral("ScanMaps"));
    ASSERT_TRUE(scan);
    during([&] {
        QTest::mouseClick(scan, Qt::LeftButton);
        QTest::mouseClick(cancel(), Qt::LeftButton);
    });
    notice.waitForFocus(
        "waiting", [] { return false; }, 30s);
    EXPECT_EQ(app.fileSystem.scans, 0) << "the scan ran while the report waited";
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_GT(app.fileSystem.scans, 0) << "afterwards it runs";
}

TEST_F(ReportNoticeTest, WhatItTellsIsShownWithoutAButtonAndAsMarkupNever)
{
    notice.tell("Report not typed: no window is named '<b>x</b>'");
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(cancel()->isVisible());
    EXPECT_EQ(text()->textFormat(), Qt::PlainText);
    EXPECT_EQ(text()->text(), QStringLiteral("Report not typed: no window is named '<b>x</b>'"));
    EXPECT_TRUE(notice.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::FramelessWindowHint)) << "a title bar, with its buttons";
}

} // namespace
} // namespace zelvane::testing
