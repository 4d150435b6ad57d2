#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// True when `name` matches `mask`, where "*" stands for any run of characters (also none) and ASCII letters
// match without regard to case; "*.*" matches every name, also one without a ".".
bool matchesMask(std::string_view name, std::string_view mask);

// The file mask for a map type ("Broodwar", "Starcraft", anything else meaning both) and a player filter
// text ("All Maps", "2 Player maps" … "8 Player maps", or any typed text meaning no player filter).
std::string buildMapMask(const std::string& extensions, const std::string& playerFilter);

} // namespace zelvane
