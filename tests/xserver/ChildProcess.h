#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zelvane::testing {

// The full path of a program found on $PATH, or empty.
std::string findProgram(const std::string& name);

// A program run by a test, its standard output on a pipe and its errors discarded. It is stopped
// (SIGTERM) and reaped when this object ends, so no test leaves a server or a window behind.
class ChildProcess final {
public:
    // `environment` entries ("NAME=value") replace or add to this process's own.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The next line of output without its newline; nullopt when none came within `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Waits for the program to end on its own; true when it exited with status 0.
    bool succeeded();
    // Sends `signal` and waits for the program to end: the signal that ended it, or 0 when it exited.
    int endWith(int signal);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
};

} // namespace zelvane::testing
