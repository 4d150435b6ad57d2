#include "platform/posix/IsolatedArchives.h"

#include "base/LittleEndian.h"
#include "platform/posix/Fd.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvane {
namespace {

using posix::Fd;

using Clock = std::chrono::steady_clock;

// A child process, killed and reaped when it is let go of before it has ended.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            finish();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for its end; true when it exited with status 0.
    bool finish()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid;
};

pid_t spawn(const std::vector<std::string>& arguments, int output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Everything `fd` gives until its end, unless that is more than `cap` bytes or takes past `until`.
std::optional<std::string> readUntil(int fd, std::size_t cap, Clock::time_point until)
{
    std::string output;
    char chunk[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            if (errno == EINTR && left > 0)
                continue;
            return std::nullopt;
        }
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            return output;
        if (got < 0 && errno != EINTR)
            return std::nullopt;
        if (got > 0 && output.size() + static_cast<std::size_t>(got) > cap)
            return std::nullopt;
        if (got > 0)
            output.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

IsolatedArchives::IsolatedArchives(std::string helper, std::chrono::milliseconds deadline)
    : m_helper(std::move(helper)), m_deadline(deadline)
{
}

std::vector<std::optional<std::string>>
IsolatedArchives::readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit)
{
    std::vector<std::optional<std::string>> missing(names.size());
    // Most games lack one of the data archives tried: no process for a file that is not there.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return missing;
    const auto until = Clock::now() + m_deadline;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return missing;
    Fd reading(ends[0]);
    std::vector<std::string> arguments{m_helper, path, std::to_string(limit)};
    arguments.insert(arguments.end(), names.begin(), names.end());
    pid_t pid = -1;
    {
        Fd writing(ends[1]); // closed here, so that the helper's end is the only writer left
        pid = spawn(arguments, writing.get());
    }
    if (pid <= 0)
        return missing;
    Child child(pid);
    const std::size_t cap = names.size() * (limit + 5);
    std::optional<std::string> output = readUntil(reading.get(), cap, until);
    if (!output || !child.finish())
        return missing;
    return decodeArchiveFiles(*output, names.size(), limit).value_or(missing);
}

std::string archiveReaderBesideProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "libexec/zelvane/zelvane-archive-reader").string();
}

std::string encodeArchiveFiles(const std::vector<std::optional<std::string>>& files)
{
    std::string output;
    for (const auto& file : files) {
        if (!file) {
            output += 'N';
            continue;
        }
        const auto size = static_cast<std::uint32_t>(file->size());
        output += 'Y';
        for (int shift = 0; shift < 32; shift += 8)
            output += static_cast<char>(size >> shift & 0xFF);
        output += *file;
    }
    return output;
}

std::optional<std::vector<std::optional<std::string>>>
decodeArchiveFiles(const std::string& output, std::size_t count, std::size_t limit)
{
    std::vector<std::optional<std::string>> files;
    std::size_t at = 0;
    while (files.size() < count && at < output.size()) {
        if (output[at++] == 'N') {
            files.emplace_back();
            continue;
        }
        if (output[at - 1] != 'Y' || output.size() - at < 4)
            return std::nullopt;
        const std::size_t size = le32(output, at);
        at += 4;
        if (size > limit || output.size() - at < size)
            return std::nullopt;
        files.emplace_back(output.substr(at, size));
        at += size;
    }
    if (files.size() != count || at != output.size())
        return std::nullopt;
    return files;
}

} // namespace zelvane
