#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// Battle.net's record of what it installed in a prefix, drive_c/ProgramData/Battle.net/Agent/product.db: a
// protocol buffer whose field 1 repeats one message per install, each with its uid (1), its product code
// (2) and its settings (3), whose field 1 is the install folder, a Windows path written with "/".
inline constexpr std::size_t kProductDbLimit = 1 << 20; // a few kilobytes in practice

// The install folder recorded for `product` (matched against an install's product code or its uid, both
// "s1" for the game); nothing when no well-formed install names it. The bytes are anyone's: every length
// is checked against what is left, and nothing is read past them.
std::optional<std::string> productInstallPath(std::string_view productDb, std::string_view product);

// The same from the file `path`, read only when it is a regular file of at most kProductDbLimit bytes.
std::optional<std::string> productInstallPathIn(const std::string& path, std::string_view product);

} // namespace zelvane
