#include "platform/winereg/RegDisk.h"

#include "base/PathText.h"
#include "platform/posix/WholeFile.h"

#include <cerrno>
#include <ctime>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelvane::reg {
namespace {

// The coarsest time resolution of the file systems we expect (FAT's two seconds).
constexpr time_t kCoarseSeconds = 2;
constexpr int kMaxLinkHops = 40;

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ensureFolder(const std::string& path)
{
    return path.empty() || isFolder(path) || ::mkdir(path.c_str(), 0700) == 0 ||
           (errno == EEXIST && isFolder(path));
}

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

bool fillTemporary(int fd, const std::string& path, const std::string& content)
{
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    return ::fchmod(fd, mode) == 0 && posix::writeAll(fd, content) && ::fsync(fd) == 0;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// True when the file's last change lies before `now` by more than its file system's time resolution: whole
// seconds where its times carry no fraction, else a clock tick.
bool changedBefore(const struct stat& info, const timespec& now)
{
    const timespec& changed = earlier(info.st_mtim, info.st_ctim) ? info.st_ctim : info.st_mtim;
    if (info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0)
        return changed.tv_sec + kCoarseSeconds < now.tv_sec;
    return earlier(changed, now);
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

} // namespace

FileVersion FileVersion::missing()
{
    FileVersion version;
    version.m_kind = Kind::Missing;
    return version;
}

FileVersion::FileVersion(int fd, const struct stat& seen)
    : m_kind(Kind::File), m_fd(new int(fd), [](const int* owned) {
          ::close(*owned);
          delete owned;
      })
{
    // File times come from the coarse clock: a change after this moment gets a later time than any the
    // file has now, unless it changed in this very tick.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    m_settled = ::fstat(fd, &m_info) == 0 && sameState(seen, m_info) && changedBefore(m_info, now);
}

bool FileVersion::isCurrent(const std::string& path) const
{
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0)
        return m_kind == Kind::Missing && errno == ENOENT;
    return m_kind == Kind::File && m_settled && sameState(now, m_info);
}

ReadResult readWholeFile(const std::string& path, std::string& content, FileVersion* version)
{
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        bool missing = errno == ENOENT;
        if (missing && version)
            *version = FileVersion::missing();
        return missing ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular)
        content.reserve(content.size() + static_cast<std::size_t>(info.st_size)); // grown once, not by copies
    bool ok = regular && posix::readAll(fd, content);
    if (ok && version)
        *version = FileVersion(fd, info);
    else
        ::close(fd);
    return ok ? ReadResult::Read : ReadResult::Failed;
}

bool mayReplace(const std::string& path)
{
    std::string target = linkTarget(path);
    return ::access(target.c_str(), W_OK) == 0 && ::access(parentFolder(target).c_str(), W_OK) == 0;
}

bool createPrivateFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        if (!ensureFolder(folder.substr(0, slash)))
            return false;
    return ensureFolder(folder);
}

bool replaceFile(const std::string& path, const std::string& content)
{
    // A link is kept: the file it names is replaced, in its own folder.
    std::string target = linkTarget(path);
    std::string folder = parentFolder(target);
    std::string temporary = folder + "/" + temporaryPattern(nameOf(target));
    int fd = ::mkostemps(temporary.data(), static_cast<int>(kTemporaryEnd.size()), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::flock(fd, LOCK_EX); // released by the close after the rename, or by our death
    bool filled = fillTemporary(fd, target, content);
    bool ok = ::close(fd) == 0 && filled && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    else
        posix::flushFolder(folder);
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

FileLock::FileLock(const std::string& lockPath)
    : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
{
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        ::close(m_fd);
        m_fd = -1;
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace zelvane::reg
