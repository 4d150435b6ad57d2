#include "platform/storm/ArchiveServer.h"

#include "base/LittleEndian.h"
#include "platform/posix/WholeFile.h"
#include "platform/storm/IsolatedArchives.h"

#include <cerrno>

#include <unistd.h>

namespace zelvane {
namespace {

// Exactly `size` bytes; false when the stream ends or fails first.
bool readExactly(int fd, std::string& into, std::size_t size)
{
    char chunk[4096];
    while (size > 0) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into.append(chunk, static_cast<std::size_t>(got));
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// A request is a path and a few names: anything much larger is not one.
constexpr std::size_t kMaxRequest = 1u << 20;

} // namespace

bool serveArchives(Archives& archives, int in, int out, void (*beforeRead)())
{
    for (;;) {
        std::string length, body;
        if (!readExactly(in, length, 4))
            return length.empty(); // the program closed the stream between requests: done
        if (le32(length, 0) > kMaxRequest || !readExactly(in, body, le32(length, 0)))
            return false;
        const std::optional<ArchiveRequest> request = decodeArchiveRequest(body);
        if (!request)
            return false;
        if (beforeRead)
            beforeRead();
        const auto files = archives.readFiles(request->path, request->names, request->limit);
        if (!posix::writeAll(out, framed(encodeArchiveFiles(files))))
            return false;
    }
}

} // namespace zelvane
