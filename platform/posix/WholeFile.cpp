#include "platform/posix/WholeFile.h"

#include <cerrno>

#include <fcntl.h>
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

} // namespace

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

void flushFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace zelvane::posix
