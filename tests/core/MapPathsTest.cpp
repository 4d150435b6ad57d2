#include "core/MapPaths.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::testing {
namespace {

// Every path comes back as it went in, whatever folders it shares with its neighbours.
TEST(MapPathsTest, GivesBackEachPathAsAppended)
{
    const std::vector<std::string> paths{
        "/g/maps/(2)Valley.scm",
        "/g/maps/(4)Lost Temple.scx",          // the same folder as the one before
        "/g/maps/set/(8)Big Game Hunters.scm", // a subfolder
        "/g/maps/(3)Back again.scm",           // an earlier folder, after another one
        "/root.scm",
        "no-folder.scm",
        "/g/maps/trailing/",
        "",
        std::string("/g/\xff\xfe/bytes \x80.scm"),
    };
    MapPaths list;
    for (const auto& path : paths)
        list.append(path);
    ASSERT_EQ(list.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(list.at(i), paths[i]) << i;
    EXPECT_THROW(list.at(paths.size()), std::out_of_range);

    list.clear();
    EXPECT_EQ(list.size(), 0u);
    list.append("/x/y.scm");
    EXPECT_EQ(list.at(0), "/x/y.scm");
}

} // namespace
} // namespace zelvane::testing
