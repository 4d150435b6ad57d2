#pragma once

#include <string>

namespace zelvane {

// `text` written in the key syntax so that every character of it is typed as itself.
std::string escapeKeys(const std::string& text);

} // namespace zelvane
