// zelvane-archive-reader: the helper of IsolatedArchives. Serves requests for files of archives on its
// standard input, reading them with StormLib, and writes the answers to its standard output, in the form
// that IsolatedArchives describes; it ends when its input does. It limits itself first: a hostile archive
// can make the library ask for gigabytes or loop, and then the helper dies instead of the program.
#include "platform/storm/ArchiveServer.h"
#include "platform/storm/StormArchives.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Processor time for one read, in seconds.
constexpr rlim_t kSecondsPerRead = 2;

void limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit bound{soft, hard};
    ::setrlimit(resource, &bound);
}

void limitSelf()
{
    limit(RLIMIT_CORE, 0, 0);
    limit(RLIMIT_FSIZE, 0, 0);
    // The sanitizers reserve terabytes of address space up front; they bound the allocations themselves.
#ifndef ZELVANE_SANITIZED
    limit(RLIMIT_AS, rlim_t{1} << 30, rlim_t{1} << 30);
#endif
}

// The processor time used so far and two seconds more, the soft limit raised each time: the kernel ends
// the helper with SIGXCPU when a read loops, even should the program not be there to kill it.
void limitThisRead()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    rlimit current{};
    ::getrlimit(RLIMIT_CPU, &current);
    limit(RLIMIT_CPU, used + kSecondsPerRead, current.rlim_max);
}

} // namespace

int main()
{
    limitSelf();
    limitThisRead();
    zelvane::StormArchives archives;
    const bool served = zelvane::serveArchives(archives, STDIN_FILENO, STDOUT_FILENO, limitThisRead);
    // Straight out: what the library left allocated goes with the process, and a leak checker in a sanitizer
    // build would otherwise turn it into a failure.
    ::_exit(served ? 0 : 1);
}
