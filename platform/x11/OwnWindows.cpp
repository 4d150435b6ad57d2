#include "platform/x11/OwnWindows.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace zelvane::x11 {
namespace {

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

bool isOwnWindow(const Connection& connection, Window window)
{
    Display* display = connection.display();
    std::vector<unsigned long> pid = readLongs(display, window, connection.atom("_NET_WM_PID"), XA_CARDINAL);
    if (pid.size() != 1 || pid[0] != static_cast<unsigned long>(getpid()))
        return false;
    // A process number is only unique on its own host.
    auto machine = readProperty(display, window, XA_WM_CLIENT_MACHINE);
    if (!machine || machine->format != 8)
        return true;
    std::string name(machine->bytes.begin(), machine->bytes.end());
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    return name == hostName();
}

} // namespace zelvane::x11
