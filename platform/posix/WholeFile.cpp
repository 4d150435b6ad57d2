#include "platform/posix/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::posix {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// One read() that retries when a signal interrupts it.
ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ensureFolder(const std::string& path, mode_t mode)
{
    return path.empty() || isFolder(path) || ::mkdir(path.c_str(), mode) == 0 ||
           (errno == EEXIST && isFolder(path));
}

} // namespace

ReadResult readWholeFile(const std::string& path, std::string& content, std::size_t limit)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         static_cast<std::uintmax_t>(info.st_size) <= limit;
    const std::size_t before = content.size();
    if (regular)
        content.reserve(before + static_cast<std::size_t>(info.st_size)); // grown once, not by copies
    // A file that grew past the limit while it was read fails too.
    const bool ok = regular && readAll(fd, content) && content.size() - before <= limit;
    ::close(fd);
    return ok ? ReadResult::Read : ReadResult::Failed;
}

bool createFolders(const std::string& folder, mode_t mode)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        if (!ensureFolder(folder.substr(0, slash), mode))
            return false;
    return ensureFolder(folder, mode);
}

bool readAll(int fd, std::string& content)
{
    char buffer[kChunk];
    for (;;) {
        const ssize_t got = readSome(fd, buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool copyAll(int from, int to)
{
    char buffer[kChunk];
    for (;;) {
        const ssize_t got = readSome(from, buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        if (!writeAll(to, std::string_view(buffer, static_cast<std::size_t>(got))))
            return false;
    }
}

bool findInFile(const std::string& path, std::size_t overlap,
                const std::function<bool(std::string_view)>& found)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    overlap = std::min<std::size_t>(overlap, 4096);
    char buffer[4096 + kChunk];
    std::size_t kept = 0;
    bool yes = false;
    for (ssize_t got; !yes && (got = readSome(fd, buffer + kept, kChunk)) > 0;) {
        const std::string_view piece(buffer, kept + static_cast<std::size_t>(got));
        yes = found(piece);
        kept = std::min(overlap, piece.size());
        std::memmove(buffer, piece.data() + piece.size() - kept, kept);
    }
    ::close(fd);
    return yes;
}

void flushFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace zelvane::posix
