#include "platform/posix/FileReplace.h"

#include "base/PathText.h"
#include "platform/posix/WholeFile.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::posix {
namespace {

constexpr int kMaxLinkHops = 40;

std::string nameOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that `path` names once the links at its end are followed; the last link's target when that is
// missing, so that a new file goes where the link points.
std::string linkTarget(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 2);
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : parentFolder(path) + "/" + next;
    }
    return path;
}

// Root saving another user's file (through sudo, or a link into their home) must not leave it root's; a
// user who may not give the file away keeps what the system allows: its group when they are in it.
void keepOwner(int fd, const struct stat& old)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

bool fillTemporary(int fd, const std::string& path, const std::function<bool(int fd)>& fill)
{
    struct stat old {};
    bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed)
        keepOwner(fd, old);
    // After the owner: a change of owner clears the set-id bits.
    mode_t mode = existed ? (old.st_mode & 07777) : 0600;
    return ::fchmod(fd, mode) == 0 && fill(fd) && ::fsync(fd) == 0;
}

// Our temporary files: hidden, with our own mark and a final ".tmp", so that no file a person keeps beside
// the settings (a "user.reg.backup", a "user.reg.240101") is ever taken for one.
constexpr std::string_view kTemporaryMark = ".zelvane-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr int kRandomLetters = 6;

std::string temporaryPattern(const std::string& name)
{
    return "." + name + std::string(kTemporaryMark) + std::string(kRandomLetters, 'X') +
           std::string(kTemporaryEnd);
}

bool isTemporaryOf(std::string_view entry, std::string_view name)
{
    const std::size_t head = 1 + name.size() + kTemporaryMark.size();
    if (entry.size() != head + kRandomLetters + kTemporaryEnd.size() || entry[0] != '.' ||
        entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark ||
        !entry.ends_with(kTemporaryEnd))
        return false;
    for (char c : entry.substr(head, kRandomLetters))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// A writer holds a lock on its temporary file from its creation to its rename, so a temporary file whose
// lock is free was left by a writer that died. One that cannot be locked at all is left alone.
bool isLeftBehind(int folderFd, const char* name)
{
    int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool left = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return left;
}

// A lock file that root made in a user's folder goes to that user, who could not open it afterwards.
void giveToFolderOwner(int fd, const std::string& lockPath)
{
    struct stat lock {};
    struct stat folder {};
    if (::geteuid() == 0 && ::fstat(fd, &lock) == 0 && lock.st_uid == 0 &&
        ::stat(parentFolder(lockPath).c_str(), &folder) == 0 && folder.st_uid != 0)
        (void)::fchown(fd, folder.st_uid, folder.st_gid);
}

// A blocking wait, where the kernel hands the lock on as it is released, rather than looking again now and
// then, which a writer that saves over and over would starve. It runs on a thread of its own so that the
// caller can stop waiting: a wait given up closes the file, and the lock with it, once it has it.
struct LockWait {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool abandoned = false;
    int error = 0;
};

// 0 once the lock on `fd` is held; EWOULDBLOCK when it was not within `patience`, and `fd` then belongs to
// the waiting thread; otherwise why the lock cannot be had.
int waitForLock(int fd, std::chrono::milliseconds patience)
{
    auto wait = std::make_shared<LockWait>();
    std::thread([wait, fd] {
        int result = 0;
        while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        int error = result == 0 ? 0 : errno;
        std::lock_guard<std::mutex> hold(wait->mutex);
        if (wait->abandoned) {
            ::close(fd);
            return;
        }
        wait->ended = true;
        wait->error = error;
        wait->changed.notify_one();
    }).detach();
    std::unique_lock<std::mutex> hold(wait->mutex);
    if (wait->changed.wait_for(hold, patience, [&] { return wait->ended; }))
        return wait->error;
    wait->abandoned = true;
    return EWOULDBLOCK;
}

} // namespace

bool mayReplace(const std::string& path)
{
    std::string target = linkTarget(path);
    return ::access(target.c_str(), W_OK) == 0 && ::access(parentFolder(target).c_str(), W_OK) == 0;
}

bool replaceFile(const std::string& path, const std::function<bool(int fd)>& fill)
{
    // A link is kept: the file it names is replaced, in its own folder.
    std::string target = linkTarget(path);
    std::string folder = parentFolder(target);
    std::string temporary = folder + "/" + temporaryPattern(nameOf(target));
    int fd = ::mkostemps(temporary.data(), static_cast<int>(kTemporaryEnd.size()), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::flock(fd, LOCK_EX); // released by the close after the rename, or by our death
    bool filled = fillTemporary(fd, target, fill);
    bool ok = ::close(fd) == 0 && filled && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    else
        flushFolder(folder);
    return ok;
}

void removeStaleTemporaries(const std::string& path)
{
    std::string target = linkTarget(path);
    std::string name = nameOf(target);
    DIR* folder = ::opendir(parentFolder(target).c_str());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder))
        if (isTemporaryOf(entry->d_name, name) && isLeftBehind(::dirfd(folder), entry->d_name))
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    ::closedir(folder);
}

FileLock::FileLock(const std::string& lockPath, std::chrono::milliseconds patience)
{
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    giveToFolderOwner(fd, lockPath);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return;
    }
    int error = errno == EWOULDBLOCK ? waitForLock(fd, patience) : errno;
    if (error == 0) {
        m_fd = fd;
        return;
    }
    m_busy = error == EWOULDBLOCK;
    if (!m_busy)
        ::close(fd);
    errno = error;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace zelvane::posix
