#pragma once

#include <string>

namespace zelvane {

// The user's home folder: $HOME when it is an absolute path, else the one the user database gives; empty
// when neither names one.
std::string homeFolder();

} // namespace zelvane
