#pragma once

#include <string>

namespace zelvane::posix {

// The file `name` in the program's own state folder ($XDG_STATE_HOME/zelvane, by default
// ~/.local/state/zelvane); empty when there is no home to put it in.
std::string stateFile(const std::string& name);

} // namespace zelvane::posix
