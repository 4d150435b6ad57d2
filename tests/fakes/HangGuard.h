#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace zelvane::testing {

// Runs `scenario` in a child process that an alarm ends should it hang, so that a test of a hang fails
// instead of hanging itself. The child's exit status, or 128 plus the signal that ended it.
inline int runGuarded(const std::function<int()>& scenario, unsigned seconds = 60)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(scenario());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace zelvane::testing
