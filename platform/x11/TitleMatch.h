#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::x11 {

// Equal, with ASCII letters A-Z matching their lower case; every other byte (UTF-8 included) exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// Which of `titles` (topmost window first) a look-up of `wanted` picks: the first exact match, else the
// first whose title begins with `wanted`, both compared as equalIgnoringAsciiCase does.
std::optional<std::size_t> chooseTitle(const std::vector<std::string>& titles, std::string_view wanted);

} // namespace zelvane::x11
