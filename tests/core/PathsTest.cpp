#include "core/Paths.h"

#include "fakes/TempDir.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The folders the game opens under Wine, whatever the case of their names; the names as spelled here only
// where nothing in any case is there yet.
TEST(Paths, MapsAndCollectionFoldersAreFoundInAnyCase)
{
    struct Case {
        std::vector<const char*> entries; // folders below the game folder; a name ending in "~" is a file
        const char* maps;
        const char* collection;
    };
    const Case cases[] = {
        {{}, "maps/", "maps/Zelvane"},
        {{"maps"}, "maps/", "maps/Zelvane"},
        {{"Maps"}, "Maps/", "Maps/Zelvane"},
        {{"MAPS", "MAPS/ZELVANE"}, "MAPS/", "MAPS/ZELVANE"},
        {{"maps", "maps/zelvane"}, "maps/", "maps/zelvane"},
        {{"maps", "Maps"}, "maps/", "maps/Zelvane"},
        {{"MAPS", "Maps", "mApS"}, "MAPS/", "MAPS/Zelvane"},
        {{"Maps", "Maps/zelvane", "Maps/ZELVANE"}, "Maps/", "Maps/ZELVANE"},
        {{"maps~"}, "maps/", "maps/Zelvane"},
        {{"Maps~", "maps"}, "maps/", "maps/Zelvane"},
        {{"Maps~"}, "Maps/", "Maps/Zelvane"},
        {{"mapss", "map", "Mapsx"}, "maps/", "maps/Zelvane"},
    };
    PosixFileSystem fileSystem;
    for (const Case& c : cases) {
        testing::TempDir game;
        std::string trace;
        for (std::string entry : c.entries) {
            trace += entry + " ";
            if (entry.ends_with('~'))
                std::ofstream(game / entry.substr(0, entry.size() - 1)) << "x";
            else
                std::filesystem::create_directories(game / entry);
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(gameMapsFolder(fileSystem, game.path()), game / c.maps);
        EXPECT_EQ(collectionFolder(fileSystem, game.path()), game / c.collection);
    }
    EXPECT_EQ(gameMapsFolder(fileSystem, "/nowhere/at/all"), "/nowhere/at/all/maps/");
}

} // namespace
} // namespace zelvane
