// zelvane-archive-reader ARCHIVE LIMIT NAME...: the helper of IsolatedArchives. Reads the named files of one
// archive with StormLib and writes them to its output in the form that IsolatedArchives reads; exits with 0
// when it could write them all, found or missing. It limits itself first: a hostile archive can make the
// library ask for gigabytes or loop, and then the helper dies instead of the program.
#include "platform/posix/IsolatedArchives.h"
#include "platform/posix/WholeFile.h"
#include "platform/storm/StormArchives.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void limit(int resource, rlim_t value)
{
    rlimit bound{value, value};
    ::setrlimit(resource, &bound);
}

void limitSelf()
{
    limit(RLIMIT_CPU, 2);
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, 0);
    // The sanitizers reserve terabytes of address space up front; they bound the allocations themselves.
#ifndef ZELVANE_SANITIZED
    limit(RLIMIT_AS, rlim_t{1} << 30);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    limitSelf();
    if (argc < 3)
        return 2;
    char* end = nullptr;
    const unsigned long long limit = std::strtoull(argv[2], &end, 10);
    if (*end != '\0')
        return 2;
    const std::vector<std::string> names(argv + 3, argv + argc);
    zelvane::StormArchives archives;
    const auto files = archives.readFiles(argv[1], names, static_cast<std::size_t>(limit));
    // Straight out: what the library left allocated goes with the process, and a leak checker in a sanitizer
    // build would otherwise turn it into a failure and the files into missing ones.
    ::_exit(zelvane::posix::writeAll(STDOUT_FILENO, zelvane::encodeArchiveFiles(files)) ? 0 : 1);
}
