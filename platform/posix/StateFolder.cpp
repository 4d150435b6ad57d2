#include "platform/posix/StateFolder.h"

#include <cstdlib>

namespace zelvane::posix {

std::string stateFile(const std::string& name)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // The base directory rules: a relative path in the variable is ignored.
    std::string folder;
    if (state && state[0] == '/')
        folder = state;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return {};
    return folder + "/zelvane/" + name;
}

} // namespace zelvane::posix
