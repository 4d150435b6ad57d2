#pragma once

#include "fakes/ScenarioBytes.h"

#include <string>
#include <utility>
#include <vector>

namespace zelvane::testing {

// Writes an MPQ archive at `path` holding `files` (name, bytes), with StormLib's own writer; false when it
// could not.
bool writeMpq(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files);

// A map file: an archive holding just `chk` as its scenario.
bool writeMap(const std::string& path, const std::string& chk);

// A data archive ("StarDat.mpq") at `path` holding the synthetic tileset under the names of `tilesets`.
bool writeDataArchive(const std::string& path, const std::vector<int>& tilesets);

} // namespace zelvane::testing
