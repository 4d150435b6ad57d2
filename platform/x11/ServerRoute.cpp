#include "platform/x11/ServerRoute.h"

#include "platform/x11/X11Display.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/socket.h>

namespace zelvane::x11 {

std::vector<std::string> serverCommandLine()
{
    Connection connection;
    if (!connection.isOpen())
        return {};
    // A TCP connection has no credentials, and another host's process numbers mean nothing here.
    ucred peer{};
    socklen_t size = sizeof peer;
    const int socket = ConnectionNumber(connection.display());
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return {};
    std::ifstream file("/proc/" + std::to_string(peer.pid) + "/cmdline", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return splitCommandLine(bytes.str());
}

bool xtestGoesThroughPortal(const std::vector<std::string>& commandLine)
{
    // The first argument is the program itself.
    return std::find(std::next(commandLine.begin(), commandLine.empty() ? 0 : 1), commandLine.end(),
                     "-enable-ei-portal") != commandLine.end();
}

std::vector<std::string> splitCommandLine(const std::string& bytes)
{
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        arguments.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return arguments;
}

} // namespace zelvane::x11
