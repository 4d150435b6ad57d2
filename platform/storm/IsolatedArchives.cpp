#include "platform/storm/IsolatedArchives.h"

#include "base/LittleEndian.h"
#include "platform/posix/Fd.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvane {
namespace {

using posix::Fd;

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::string& program, int stream)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stream, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stream, STDOUT_FILENO);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

enum class Got { All, Ended, Failed };

// Exactly `size` bytes from `fd`, unless they take past `until` (Failed) or the stream ends first (Ended).
Got readExactly(int fd, std::string& into, std::size_t size, Clock::time_point until)
{
    char chunk[65536];
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return Got::Failed;
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, size));
        if (got < 0 && errno == EINTR)
            continue;
        // A helper killed with the request unread resets the stream rather than ending it.
        if (got <= 0)
            return got == 0 || errno == ECONNRESET ? Got::Ended : Got::Failed;
        into.append(chunk, static_cast<std::size_t>(got));
        size -= static_cast<std::size_t>(got);
    }
    return Got::All;
}

// A descriptor above the standard ones: a program started without its standard input must not hand the
// helper's socket to whatever later opens descriptor 0.
int aboveStandard(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    Fd low(fd);
    return ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

} // namespace

IsolatedArchives::IsolatedArchives(std::string helper, std::chrono::milliseconds deadline)
    : m_helper(std::move(helper)), m_deadline(deadline)
{
}

IsolatedArchives::~IsolatedArchives()
{
    stop();
}

bool IsolatedArchives::start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    Fd ours(aboveStandard(ends[0]));
    Fd theirs(aboveStandard(ends[1])); // closed here, so that the helper's end is the only other one
    if (ours.get() < 0 || theirs.get() < 0)
        return false;
    const pid_t pid = spawn(m_helper, theirs.get());
    if (pid <= 0)
        return false;
    std::lock_guard lock(m_pidLock);
    m_pid = pid;
    m_socket = ours.release();
    return true;
}

void IsolatedArchives::stop()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    std::lock_guard lock(m_pidLock);
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = 0;
}

void IsolatedArchives::interrupt()
{
    std::lock_guard lock(m_pidLock);
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

IsolatedArchives::Answer IsolatedArchives::ask(const std::string& request, std::size_t cap)
{
    const auto until = Clock::now() + m_deadline;
    if (m_socket < 0 && !start())
        return {};
    // A request is small, far below what the socket holds: it never waits for the helper to read.
    const std::string message = framed(request);
    if (::send(m_socket, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
        static_cast<ssize_t>(message.size()))
        return {std::nullopt, true};
    std::string length, answer;
    const Got got = readExactly(m_socket, length, 4, until);
    if (got != Got::All)
        return {std::nullopt, got == Got::Ended && length.empty()};
    if (le32(length, 0) > cap || readExactly(m_socket, answer, le32(length, 0), until) != Got::All)
        return {};
    return {std::move(answer), false};
}

std::vector<std::optional<std::string>>
IsolatedArchives::readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit)
{
    std::vector<std::optional<std::string>> missing(names.size());
    // Most games lack one of the data archives tried: no request for a file that is not there.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return missing;
    const std::string request = encodeArchiveRequest({path, limit, names});
    const std::size_t cap = names.size() * (limit + 5);
    const bool running = m_socket >= 0;
    Answer answer = ask(request, cap);
    if (!answer.bytes && answer.gone && running) {
        // The helper had died since the last read (killed, or out of memory): once more with a fresh one.
        stop();
        answer = ask(request, cap);
    }
    auto files = answer.bytes ? decodeArchiveFiles(*answer.bytes, names.size(), limit) : std::nullopt;
    if (!files) {
        // Whatever the helper is doing, it is not answering this: the next read starts another one.
        stop();
        return missing;
    }
    return *std::move(files);
}

std::string archiveReaderBesideProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "libexec/zelvane/zelvane-archive-reader").string();
}

std::string framed(std::string_view body)
{
    std::string message;
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 0; shift < 32; shift += 8)
        message += static_cast<char>(size >> shift & 0xFF);
    message += body;
    return message;
}

std::string encodeArchiveRequest(const ArchiveRequest& request)
{
    std::string body = request.path + '\0' + std::to_string(request.limit) + '\0';
    for (const std::string& name : request.names)
        body += name + '\0';
    return body;
}

std::optional<ArchiveRequest> decodeArchiveRequest(std::string_view body)
{
    std::vector<std::string> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    if (fields.size() < 2 || fields[1].empty() ||
        fields[1].find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    ArchiveRequest request;
    request.path = fields[0];
    request.limit = static_cast<std::size_t>(std::strtoull(fields[1].c_str(), nullptr, 10));
    request.names.assign(fields.begin() + 2, fields.end());
    return request;
}

std::string encodeArchiveFiles(const std::vector<std::optional<std::string>>& files)
{
    std::string output;
    for (const auto& file : files) {
        if (!file) {
            output += 'N';
            continue;
        }
        output += 'Y' + framed(*file);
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
