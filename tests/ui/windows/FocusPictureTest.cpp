#include "WindowsFixture.h"

#include <QImage>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zelvane::testing {
namespace {

double luminance(QColor colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Two colours a person tells apart at a glance: a contrast ratio of at least 3.
bool visiblyDifferent(QRgb a, QRgb b)
{
    const double la = luminance(QColor(a)), lb = luminance(QColor(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) >= 3.0;
}

// A dark desktop palette, as Breeze Dark sets it.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    return dark;
}

class FocusPictureTest : public WindowsFixture {
protected:
    void TearDown() override { QApplication::setPalette(QApplication::style()->standardPalette()); }

    // The share of the band just around `control`, as far as it lies inside the window, whose pixels change
    // visibly when it takes the focus.
    static double changedAround(QWidget& window, QWidget& control)
    {
        // A window that has just become active hands its first control the focus a moment later.
        for (int i = 0; i < 10 && QApplication::focusWidget(); ++i) {
            QApplication::focusWidget()->clearFocus();
            QApplication::processEvents();
        }
        const QImage before = window.grab().toImage();
        control.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage after = window.grab().toImage();
        const qreal ratio = after.devicePixelRatio();
        const QRect inner(control.mapTo(&window, QPoint(0, 0)) * ratio, control.size() * ratio);
        const int margin = qRound(3 * ratio);
        const QRect band = inner.adjusted(-margin, -margin, margin, margin) & after.rect();
        int changed = 0;
        int all = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                if (inner.contains(x, y))
                    continue;
                ++all;
                changed += visiblyDifferent(before.pixel(x, y), after.pixel(x, y));
            }
        }
        return all == 0 ? 0.0 : double(changed) / all;
    }
};

// Every control the Tab key reaches shows, all round it, that it has the focus, whatever the desktop's
// palette: Qt's own marks are drawn in the highlight colour, which vanishes on the windows' dark blue.
TEST_F(FocusPictureTest, EveryFocusedControlIsRingedVisiblyInLightAndDarkPalettes)
{
    struct Palette {
        const char* name;
        QPalette palette;
    };
    const Palette palettes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", darkPalette()}};
    const std::function<QWidget&()> shows[] = {
        [this]() -> QWidget& { return mainform(); },
        [this]() -> QWidget& {
            mainform().Config1Click();
            return config();
        },
        [this]() -> QWidget& {
            mainform().SpeedButtonSearchMapClick();
            return search();
        },
        [this]() -> QWidget& {
            mainform().About2Click();
            return about();
        },
    };
    for (const Palette& p : palettes) {
        QApplication::setPalette(p.palette);
        for (const auto& show : shows) {
            QWidget& window = show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            for (QWidget* control : window.findChildren<QWidget*>()) {
                if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus) ||
                    control->focusProxy() || !control->isEnabled() || control->window() != &window)
                    continue;
                SCOPED_TRACE(std::string(p.name) + " " + window.objectName().toStdString() + " " +
                             control->objectName().toStdString());
                // The ring goes all round, even where a neighbour is close; a control on the window's edge
                // is ringed on its other sides.
                EXPECT_GE(changedAround(window, *control), 0.5);
            }
        }
    }
}

} // namespace
} // namespace zelvane::testing
