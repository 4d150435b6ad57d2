// zelvane-bench: the program's own scan, Scan command and key layer, each as one process, for bench/run.
// Built with the program, never installed. It links no Qt, whose loading alone costs more than a scan:
// scan-ui becomes zelvane-bench-ui, beside it, in the same process.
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

// Replaces this process with zelvane-bench-ui from the same folder; returns only when that fails.
int execUi(char** argv)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string ui = (self.parent_path() / "zelvane-bench-ui").string();
    argv[0] = const_cast<char*>(ui.c_str());
    ::execv(ui.c_str(), argv);
    std::perror(ui.c_str());
    return 127;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zelvane::bench;
    if (argc == 4 && is(argv[1], "scan"))
        return scanCommand(argv[2], argv[3]);
    if (argc == 4 && is(argv[1], "scan-ui"))
        return execUi(argv);
    if (argc == 4 && is(argv[1], "type"))
        return typeCommand(argv[2], argv[3]);
    if (argc >= 3 && is(argv[1], "until-mapped"))
        return untilMappedCommand(argv + 2);
    return usage();
}
