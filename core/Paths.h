#pragma once

#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace zelvane {

// Paths are byte strings with "/" as the only separator.

// The text after the last "/"; the whole text when there is none.
std::string fileNamePart(std::string_view path);
// The text up to the last "/", less that "/" unless it is the first character or follows another "/";
// empty when there is no "/".
std::string folderPart(std::string_view path);
// The game's "maps" folder for the game folder `scDir`, ending in "/": the folder the game, running under
// Wine, opens for it, so its name in whatever case it has (see FileSystem::entryNamed); "maps" when there is
// none yet.
std::string gameMapsFolder(FileSystem& fileSystem, const std::string& scDir);
// The collection folder inside the game's "maps" folder, found the same way, without a final "/".
std::string collectionFolder(FileSystem& fileSystem, const std::string& scDir);

} // namespace zelvane
