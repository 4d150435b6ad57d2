#include "core/MapPaths.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::testing {
namespace {

FolderMaps folder(std::string path, const std::vector<std::string>& names)
{
    FolderMaps maps;
    maps.folder = std::move(path);
    for (const auto& name : names)
        maps.add(name);
    return maps;
}

// Every path comes back whole and in order, whichever folder holds it.
TEST(MapPathsTest, GivesBackEachPathInOrder)
{
    MapPaths list;
    list.append(folder("/g/maps/", {"(2)Valley.scm", "(4)Lost Temple.scx"}));
    list.append(folder("/g/maps/set/", {}));
    list.append(folder("/g/maps/set/", {"(8)Big Game Hunters.scm"}));
    list.append(folder("/g/maps/", {"(3)Back again.scm", "", "x"}));
    list.append(folder("", {"no-folder.scm"}));
    list.append(folder("/g/\xff\xfe/", {"bytes \x80.scm"}));
    const std::vector<std::string> expected{
        "/g/maps/(2)Valley.scm",
        "/g/maps/(4)Lost Temple.scx",
        "/g/maps/set/(8)Big Game Hunters.scm",
        "/g/maps/(3)Back again.scm",
        "/g/maps/",
        "/g/maps/x",
        "no-folder.scm",
        "/g/\xff\xfe/bytes \x80.scm",
    };
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.at(i), expected[i]) << i;
    EXPECT_THROW(list.at(expected.size()), std::out_of_range);

    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_THROW(list.at(0), std::out_of_range);
    list.append(folder("/x/", {"y.scm"}));
    EXPECT_EQ(list.at(0), "/x/y.scm");
}

// A folder whose names pass 64 KiB, where the list switches to wider ends, and a name longer than that.
TEST(MapPathsTest, NamesPastSixtyFourKibibytesComeBackWhole)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(std::to_string(i) + std::string(250, static_cast<char>('a' + i % 26)) + ".scm");
    names.push_back(std::string(70000, 'z'));
    names.push_back("last.scx");
    MapPaths list;
    list.append(folder("/m/", names));
    list.append(folder("/n/", {std::string(70000, 'y'), "after.scm"}));
    ASSERT_EQ(list.size(), names.size() + 2);
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(list.at(i), "/m/" + names[i]) << i;
    EXPECT_EQ(list.at(names.size()), "/n/" + std::string(70000, 'y'));
    EXPECT_EQ(list.at(names.size() + 1), "/n/after.scm");
}

} // namespace
} // namespace zelvane::testing
