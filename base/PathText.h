#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Paths are byte strings with "/" as the only separator.

// The folder that holds `path`: the text before its last name, trailing "/"s ignored; "/" for a name at
// the root and "." for a bare name.
std::string parentFolder(std::string_view path);

} // namespace zelvane
