// zelvane-bench: the program's own scan, Scan command and key layer, each as one process, for bench/run.
// Built with the program, never installed. For the scan it loads only the C++ runtime: Qt's loading alone
// costs more than a scan, and the X libraries' a few milliseconds. So scan-ui becomes zelvane-bench-ui,
// and type and until-mapped zelvane-bench-x11, both beside it, in the same process.
#include "BenchCommands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: zelvane-bench scan DIR MASK\n"
               "       zelvane-bench scan-ui DIR MASK\n"
               "       zelvane-bench type TITLE TEXT\n"
               "       zelvane-bench until-mapped COMMAND [ARG...]\n",
               stderr);
    return 64;
}

bool is(const char* command, const char* name)
{
    return std::strcmp(command, name) == 0;
}

// Replaces this process with the tool `name` from the same folder; returns only when that fails.
int execSibling(const char* name, char** argv)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string tool = (self.parent_path() / name).string();
    argv[0] = const_cast<char*>(tool.c_str());
    ::execv(tool.c_str(), argv);
    std::perror(tool.c_str());
    return 127;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zelvane::bench;
    if (argc == 4 && is(argv[1], "scan"))
        return scanCommand(argv[2], argv[3]);
    if (argc == 4 && is(argv[1], "scan-ui"))
        return execSibling("zelvane-bench-ui", argv);
    if ((argc == 4 && is(argv[1], "type")) || (argc >= 3 && is(argv[1], "until-mapped")))
        return execSibling("zelvane-bench-x11", argv);
    return usage();
}
