#include "core/Report.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

TEST(Report, LineIsBuiltPieceByPiece)
{
    EXPECT_EQ(composeReportLine("(4)Lost Temple.scm", "4 Player maps", "15/12/2026 14:05:09", kNoPriorMap),
              "Map Choosed \"(4)Lost Temple.scm\" Map kind \" 4 Player maps\" Server time 15/12/2026 14:05:09"
              "Prior map selected \"No  map selected before this one )\"  Zelvane 3.0 agent by quarvis ");
}

TEST(Report, ServerTimeFollowsTheLocale)
{
    TimeStyle europe;
    TimeStyle us{":", false, true, false, "AM", "PM"};
    TimeStyle korea{":", false, true, true, "\xec\x98\xa4\xec\xa0\x84", "\xec\x98\xa4\xed\x9b\x84"};
    TimeStyle finland{".", false, false, false, "AM", "PM"};
    struct Case {
        const char* name;
        LocalDateTime at;
        TimeStyle style;
        const char* expected;
    };
    const Case cases[] = {
        {"24-hour", {2026, 12, 15, 9, 5, 7}, europe, "D 09:05:07"},
        {"midnight exactly", {2026, 12, 15, 0, 0, 0}, europe, "D"},
        {"a second past midnight", {2026, 12, 15, 0, 0, 1}, europe, "D 00:00:01"},
        {"12-hour morning", {2026, 12, 15, 9, 5, 7}, us, "D 9:05:07 AM"},
        {"12-hour noon", {2026, 12, 15, 12, 0, 0}, us, "D 12:00:00 PM"},
        {"12-hour past midnight", {2026, 12, 15, 0, 30, 0}, us, "D 12:30:00 AM"},
        {"marker first", {2026, 12, 15, 23, 59, 59}, korea, "D \xec\x98\xa4\xed\x9b\x84 11:59:59"},
        {"dot separator", {2026, 12, 15, 7, 8, 9}, finland, "D 7.08.09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serverTimeText(c.at, "D", c.style), c.expected);
    }
}

} // namespace
} // namespace zelvane
