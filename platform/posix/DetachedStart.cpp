#include "platform/posix/DetachedStart.h"

#include "platform/posix/Fd.h"

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvane::posix {
namespace {

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& added)
{
    std::map<std::string, std::string> values;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : added)
        values[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : values)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the grandchild, between fork and exec: only calls that are safe there.
[[noreturn]] void execute(char** argv, char** envp, const char* folder, int report)
{
    if (folder[0] == '\0' || ::chdir(folder) == 0)
        ::execve(argv[0], argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

bool startDetached(const std::vector<std::string>& command, const std::string& workingFolder,
                   const std::vector<std::pair<std::string, std::string>>& environment)
{
    if (command.empty() || !command.front().starts_with('/'))
        return false;
    std::vector<std::string> arguments = command;
    std::vector<std::string> entries = environmentWith(environment);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(entries);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    Fd readEnd(pipeEnds[0]);
    Fd writeEnd(pipeEnds[1]);
    // Two forks, so that the program is nobody's child here and leaves no process to reap.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execute(argv.data(), envp.data(), workingFolder.c_str(), writeEnd.get());
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(writeEnd.release());
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(readEnd.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace zelvane::posix
