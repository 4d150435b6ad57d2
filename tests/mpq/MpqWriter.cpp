/*
 * Builds MPQ archives for tests with StormLib: writeMpq() does the writing, and the other two
 * functions choose the names and bytes that go in.
 */
#include "MpqWriter.h"

#include "core/Terrain.h"

#include <StormLib.h>

#include <cstdio>

namespace zelvane::testing {

bool writeMpq(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::remove(path.c_str()); // StormLib makes archives only where there is no file
    HANDLE archive = nullptr;
    // The 16 is the file count the archive is created for; one tileset takes four of them.
    if (!SFileCreateArchive(path.c_str(), MPQ_CREATE_ARCHIVE_V1, 16, &archive))
        return false;
    bool written = true;
    for (const auto& [name, bytes] : files) {
        HANDLE file = nullptr;
        // Once one step fails, `written` stays false and the remaining files are skipped without a
        // call.
        written =
            written &&
            SFileCreateFile(archive, name.c_str(), 0, static_cast<DWORD>(bytes.size()), 0,
                            MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, &file) &&
            SFileWriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), MPQ_COMPRESSION_ZLIB) &&
            SFileFinishFile(file);
    }
    // The close stands first so that it also runs after a failure; the result needs both.
    return SFileCloseArchive(archive) && written;
}

bool writeMap(const std::string& path, const std::string& chk)
{
    return writeMpq(path, {{"staredit\\scenario.chk", chk}});
}

bool writeDataArchive(const std::string& path, const std::vector<int>& tilesets)
{
    SyntheticTileset set = syntheticTileset();
    std::vector<std::pair<std::string, std::string>> files;
    // Each number gets the same synthetic bytes under its own four names.
    for (int tileset : tilesets) {
        auto names = tilesetFileNames(tileset);
        files.insert(files.end(),
                     {{names[0], set.cv5}, {names[1], set.vx4}, {names[2], set.vr4}, {names[3], set.wpe}});
    }
    return writeMpq(path, files);
}

} // namespace zelvane::testing
