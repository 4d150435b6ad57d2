// zelvane-bench-x11: the commands of zelvane-bench that need an X display; zelvane-bench becomes it.
#include "BenchCommands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace zelvane::bench;
    if (argc == 4 && std::strcmp(argv[1], "type") == 0)
        return typeCommand(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "until-mapped") == 0)
        return untilMappedCommand(argv + 2);
    std::fputs("usage: zelvane-bench-x11 type TITLE TEXT | until-mapped COMMAND [ARG...]\n", stderr);
    return 64;
}
