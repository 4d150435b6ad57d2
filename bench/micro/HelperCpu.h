#pragma once

// The processor time of the helper processes this benchmark has started, in milliseconds: those that ended
// (and were waited for) and those still running (the archive helper serves many reads). The benchmark's
// own CPU column counts only this process.
#include "fakes/ChildProcesses.h"

#include <sys/resource.h>

namespace zelvane::testing {

inline double helperCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    auto running = [] {
        double total = 0;
        for (const ChildProcess& child : childProcesses())
            total += child.cpuMs;
        return total;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime) + running();
}

} // namespace zelvane::testing
