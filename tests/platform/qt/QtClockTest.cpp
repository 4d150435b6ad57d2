/*
 * Checks that a clock built on a named QLocale takes its time layout and short date from that
 * locale, by comparing its results with fixed expectations for a handful of locales.
 */
#include "platform/qt/QtClock.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvane {
namespace {

QtClock clockFor(const char* localeName)
{
    return QtClock(QLocale(QString::fromLatin1(localeName)));
}

TEST(QtClock, TimeStyleFollowsTheLocale)
{
    struct Case {
        const char* locale;
        TimeStyle style;
    };
    // Values follow the order separator, leading zero, twelve-hour, marker first, AM text, PM
    // text. A 24-hour locale still has marker texts: fi_FI expects "ap." and "ip." with twelveHour
    // false.
    const Case cases[] = {
        {"en_US", {":", false, true, false, "AM", "PM"}},
        {"de_DE", {":", true, false, false, "AM", "PM"}},
        {"ko_KR", {":", false, true, true, "오전", "오후"}},
        {"fi_FI", {".", false, false, false, "ap.", "ip."}},
        {"fr_CA", {" h ", true, false, false, "a.m.", "p.m."}}, // quoted literal between the fields
    };
    for (const Case& c : cases) {
        const TimeStyle style = clockFor(c.locale).timeStyle();
        EXPECT_EQ(style.separator, c.style.separator) << c.locale;
        EXPECT_EQ(style.hourLeadingZero, c.style.hourLeadingZero) << c.locale;
        EXPECT_EQ(style.twelveHour, c.style.twelveHour) << c.locale;
        EXPECT_EQ(style.amPmFirst, c.style.amPmFirst) << c.locale;
        EXPECT_EQ(style.amText, c.style.amText) << c.locale;
        EXPECT_EQ(style.pmText, c.style.pmText) << c.locale;
    }
}

TEST(QtClock, ShortDateFollowsTheLocale)
{
    // One-digit month and day expose the padding: 3/7/24 against 07.03.24.
    const LocalDateTime date{2024, 3, 7, 13, 5, 9};
    EXPECT_EQ(clockFor("en_US").shortDate(date), "3/7/24");
    EXPECT_EQ(clockFor("de_DE").shortDate(date), "07.03.24");
    EXPECT_EQ(clockFor("ko_KR").shortDate(date), "24. 3. 7.");
}

} // namespace
} // namespace zelvane
