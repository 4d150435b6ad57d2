#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::x11 {

// Which of `titles` (topmost window first) a look-up of `wanted` picks: the first exact match, else the
// first whose title begins with `wanted`, both with ASCII letters
// A-Z matching their lower case and every other byte (UTF-8 included) exactly.
std::optional<std::size_t> chooseTitle(const std::vector<std::string>& titles, std::string_view wanted);

} // namespace zelvane::x11
