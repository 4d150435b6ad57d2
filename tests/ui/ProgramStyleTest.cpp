#include "ui/ProgramStyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

// The style is the one the application had, and a menu bar too narrow for its menus still shows the
// overflow arrow, the style's own for the window's direction, once it is drawn.
TEST(ProgramStyleTest, TheOverflowArrowIsTheStylesOwnWhenItShows)
{
    const QString before = QApplication::style()->name();
    installProgramStyle();
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), before);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QMainWindow window;
        window.setLayoutDirection(direction);
        for (int i = 0; i < 12; ++i)
            window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
        window.resize(160, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto* arrow =
            window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->isVisible()) << direction;
        QStyleOption option;
        option.direction = direction;
        const QImage expected = style->baseStyle()
                                    ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                                    .pixmap(16)
                                    .toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(arrow->icon().pixmap(16).toImage(), expected) << direction;
    }
}

} // namespace
} // namespace zelvane::testing
