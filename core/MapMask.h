#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zelvane {

// The map types as the settings keep them and the settings window offers them: Brood War's maps (.scx),
// the original game's (.scm), or both.
inline constexpr std::string_view kBroodwarMaps = "Broodwar";
inline constexpr std::string_view kStarcraftMaps = "Starcraft";
inline constexpr std::string_view kAllMaps = "All";

// The player filter's items, in the order its box lists them; the first means no player filter.
inline constexpr std::array<std::string_view, 8> kPlayerFilterItems = {
    "All Maps",      "2 Player maps", "3 Player maps", "4 Player maps",
    "5 Player maps", "6 Player maps", "7 Player maps", "8 Player maps"};

// True when `name` matches `mask`, where "*" stands for any run of characters (also none) and ASCII letters
// match without regard to case; "*.*" matches every name, also one without a ".".
bool matchesMask(std::string_view name, std::string_view mask);

// The file mask for a map type (kBroodwarMaps, kStarcraftMaps, anything else meaning both) and a player
// filter text (one of kPlayerFilterItems, or any typed text meaning no player filter).
std::string buildMapMask(const std::string& extensions, const std::string& playerFilter);

} // namespace zelvane
