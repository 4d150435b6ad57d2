#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvane::x11 {

// The command line of the X server that $DISPLAY names, read through the peer credentials of its local
// socket; empty when the server is not local, or not ours to read.
std::vector<std::string> serverCommandLine();

// The command line of the X server behind process `peerPid`, read under `proc` (/proc): that process
// itself where it is an X server, else (a compositor that made the sockets and handed them to its
// Xwayland) its Xwayland child naming `display` (":N"), or its only one; else the peer's own.
std::vector<std::string> serverCommandLineOf(int peerPid, const std::string& display,
                                             const std::string& proc);

// The ":N" by which a server's command line names the display of this Xlib display name.
std::string displayArgument(std::string_view name);

// Whether a server started with these arguments hands XTEST's events to the desktop's remote-control
// portal (an Xwayland built with libei, as a compositor starts it), which asks the player first and holds
// the keys meanwhile.
bool xtestGoesThroughPortal(const std::vector<std::string>& commandLine);

// The arguments of a /proc/PID/cmdline: NUL-separated, the last one ended too.
std::vector<std::string> splitCommandLine(const std::string& bytes);

} // namespace zelvane::x11
