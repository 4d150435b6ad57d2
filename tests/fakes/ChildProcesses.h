#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace zelvane::testing {

// A process this one has started and not yet reaped, with the processor time it has used.
struct ChildProcess {
    pid_t pid = 0;
    double cpuMs = 0; // user and system time
};

// This process's children, from /proc.
inline std::vector<ChildProcess> childProcesses()
{
    std::vector<ChildProcess> children;
    const double tick = 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After the name: state, parent, … user time and system time are the 12th and 13th fields.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::vector<std::string> fields;
        for (std::string field; fields.size() < 13 && rest >> field;)
            fields.push_back(field);
        if (fields.size() == 13 && std::stol(fields[1]) == ::getpid())
            children.push_back({static_cast<pid_t>(std::stol(entry.path().filename().string())),
                                (std::stod(fields[11]) + std::stod(fields[12])) * tick});
    }
    return children;
}

} // namespace zelvane::testing
