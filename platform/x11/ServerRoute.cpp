#include "platform/x11/ServerRoute.h"

#include "platform/x11/X11Display.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/socket.h>

namespace zelvane::x11 {
namespace {

// Enough for any desktop's process table; a larger one is not read to its end.
constexpr int MaxProcesses = 100000;

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string programName(const std::vector<std::string>& commandLine)
{
    return commandLine.empty() ? "" : std::filesystem::path(commandLine.front()).filename().string();
}

bool isAllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The parent's number from /proc/PID/stat: the field after the state, which follows the last ")" (the
// program's name between the brackets may hold anything).
long parentOf(const std::string& stat)
{
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = -1;
    fields >> state >> parent;
    return parent;
}

// The command lines of the Xwayland processes whose parent is `parent`.
std::vector<std::vector<std::string>> xwaylandChildren(int parent, const std::string& proc)
{
    std::vector<std::vector<std::string>> children;
    std::error_code error;
    int seen = 0;
    for (auto it = std::filesystem::directory_iterator(proc, error);
         !error && it != std::filesystem::directory_iterator() && seen < MaxProcesses;
         it.increment(error), ++seen) {
        const std::string pid = it->path().filename().string();
        if (!isAllDigits(pid) || parentOf(readWhole(proc + "/" + pid + "/stat")) != parent)
            continue;
        auto commandLine = splitCommandLine(readWhole(proc + "/" + pid + "/cmdline"));
        if (programName(commandLine).starts_with("Xwayland"))
            children.push_back(std::move(commandLine));
    }
    return children;
}

} // namespace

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
    return serverCommandLineOf(peer.pid, displayArgument(DisplayString(connection.display())), "/proc");
}

std::vector<std::string> serverCommandLineOf(int peerPid, const std::string& display, const std::string& proc)
{
    std::vector<std::string> own =
        splitCommandLine(readWhole(proc + "/" + std::to_string(peerPid) + "/cmdline"));
    if (programName(own).starts_with("X"))
        return own;
    // mutter and KWin make the X sockets themselves and hand them to the Xwayland they start.
    const auto children = xwaylandChildren(peerPid, proc);
    const auto serving = std::find_if(children.begin(), children.end(), [&](const auto& commandLine) {
        return std::find(commandLine.begin(), commandLine.end(), display) != commandLine.end();
    });
    if (serving != children.end())
        return *serving;
    return children.size() == 1 ? children.front() : own;
}

std::string displayArgument(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos)
        return "";
    const std::string_view number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    return ":" + std::string(number);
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
