#include "core/MapMask.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

TEST(MapMask, FromMapTypeAndPlayerFilter)
{
    struct Case {
        const char* extensions;
        const char* filter;
        const char* mask;
    };
    const Case cases[] = {
        {"Broodwar", "All Maps", "*.scx"},
        {"Starcraft", "All Maps", "*.scm"},
        {"All", "All Maps", "*.sc*"},
        {"", "All Maps", "*.sc*"},
        {"broodwar", "All Maps", "*.sc*"}, // the map type compares exactly
        {"Broodwar", "4 Player maps", "(4)**.scx"},
        {"Starcraft", "2 Player maps", "(2)**.scm"},
        {"All", "8 Player maps", "(8)**.sc*"},
        {"All", "1 Player maps", "*.sc*"},
        {"All", "4 player maps", "*.sc*"}, // a typed text differing in case is no item
        {"All", "4 Player maps ", "*.sc*"},
        {"All", "whatever", "*.sc*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extensions) + " / " + c.filter);
        EXPECT_EQ(buildMapMask(c.extensions, c.filter), c.mask);
    }
}

TEST(MapMask, Matching)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"(2)Valley.scm", "(2)**.scm", true},
        {"(2)VALLEY.SCM", "(2)**.scm", true},
        {"Valley (2).scm", "(2)**.scm", false},
        {"(12)Big.scm", "(2)**.scm", false},
        {"x.scm.bak", "*.sc*", true},
        {"x.scx", "*.sc*", true},
        {"x.sc", "*.sc*", true},
        {"x.scm", "*.scx", false},
        {"x.scmx", "*.scm", false},
        {"README", "*.*", true},
        {"", "*", true},
        {"a.scm.scm", "*.scm", true},
        {"\xff\xfe.scm", "*.SCM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(matchesMask(c.name, c.mask), c.matches);
    }
}

} // namespace
} // namespace zelvane
