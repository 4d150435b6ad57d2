#pragma once

#include <string>

namespace zelvane::portal {

// The file's text; empty when it is missing or unreadable.
std::string readSecret(const std::string& path);
// Replaces the file with `text`, readable by its owner alone (it lets whoever holds it type without the
// player being asked), the folders made as needed; false when that failed.
bool writeSecret(const std::string& path, const std::string& text);

} // namespace zelvane::portal
