#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Paths are byte strings with "/" as the only separator.

// The text after the last "/"; the whole text when there is none.
std::string fileNamePart(std::string_view path);
// The text up to the last "/", less that "/" unless it is the first character or follows another "/";
// empty when there is no "/".
std::string folderPart(std::string_view path);
// The game's "maps" folder for the game folder `scDir`, ending in "/".
std::string gameMapsFolder(const std::string& scDir);
// The collection folder inside the game's "maps" folder, without a final "/".
std::string collectionFolder(const std::string& scDir);

} // namespace zelvane
