#include "core/Paths.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

struct PathCase {
    const char* path;
    const char* fileName;
    const char* folder;
};

TEST(Paths, FileNameAndFolderParts)
{
    const PathCase cases[] = {
        {"/games/sc/maps/(2)Valley.scm", "(2)Valley.scm", "/games/sc/maps"},
        {"/StarCraft.exe", "StarCraft.exe", "/"},
        {"//x", "x", "//"},
        {"/a//b", "b", "/a//"},
        {"*.exe", "*.exe", ""},
        {"", "", ""},
        {"C:Maps.scm", "C:Maps.scm", ""}, // ":" is an ordinary character here
        {"/games/sc/maps/", "", "/games/sc/maps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileNamePart(c.path), c.fileName);
        EXPECT_EQ(folderPart(c.path), c.folder);
    }
}

TEST(Paths, MapsAndCollectionFolders)
{
    EXPECT_EQ(gameMapsFolder("/games/sc"), "/games/sc/maps/");
    EXPECT_EQ(gameMapsFolder(""), "/maps/");
    EXPECT_EQ(gameMapsFolder("/"), "//maps/");
    EXPECT_EQ(collectionFolder("/games/sc"), "/games/sc/maps/Zelvane");
}

} // namespace
} // namespace zelvane
