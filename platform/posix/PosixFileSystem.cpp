#include "platform/posix/PosixFileSystem.h"

#include "base/PathText.h"
#include "base/WineName.h"
#include "platform/posix/Fd.h"
#include "platform/posix/WholeFile.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

using posix::Fd;

bool isFolderEntry(int dirFd, unsigned char type, const char* name)
{
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    // Only links and file systems that do not fill d_type cost a stat; links to folders count as folders.
    struct stat info {};
    return ::fstatat(dirFd, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// A folder open on a descriptor; its subfolders are opened relative to it. It is read with getdents64
// straight into a buffer: a scan reads thousands of folders, and a directory stream would add three
// calls into the kernel to each.
class PosixFolder final : public Folder {
public:
    static std::unique_ptr<Folder> open(int parentFd, const char* name)
    {
        Fd fd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
            return nullptr;
        return std::unique_ptr<Folder>(new PosixFolder(fd.release(), info));
    }
    ~PosixFolder() override { ::close(m_fd); }

    FolderId id() const override { return m_id; }

    bool list(const std::function<void(const DirEntry&)>& visit) override
    {
        if (m_listed && ::lseek(m_fd, 0, SEEK_SET) != 0)
            return false;
        m_listed = true;
        alignas(dirent64) char buffer[32 * 1024];
        DirEntry item;
        for (;;) {
            const ssize_t filled = ::getdents64(m_fd, buffer, sizeof buffer);
            if (filled <= 0)
                return filled == 0;
            for (ssize_t at = 0; at < filled;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                item.name = entry->d_name;
                item.isFolder = isFolderEntry(m_fd, entry->d_type, entry->d_name);
                visit(item);
            }
        }
    }

    std::unique_ptr<Folder> openSubfolder(const std::string& name) override
    {
        return open(m_fd, name.c_str());
    }

private:
    PosixFolder(int fd, const struct stat& info)
        : m_fd(fd),
          m_id(static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino))
    {
    }

    int m_fd;
    FolderId m_id;
    bool m_listed = false;
};

Result systemFailure()
{
    return Result::failure(std::strerror(errno));
}

} // namespace

std::unique_ptr<Folder> PosixFileSystem::openFolder(const std::string& path)
{
    return PosixFolder::open(AT_FDCWD, path.c_str());
}

std::string PosixFileSystem::entryNamed(const std::string& folder, const std::string& name)
{
    std::unique_ptr<Folder> opened = openFolder(folder);
    if (!opened || name.empty() || name.find('/') != std::string::npos)
        return {};
    // The exact name costs one call; only a name in another case needs the listing.
    struct stat info {};
    if (::lstat((folder + "/" + name).c_str(), &info) == 0)
        return name;
    WineNameMatch match(name);
    return opened->list([&](const DirEntry& entry) { match.offer(entry.name); }) ? match.found()
                                                                                 : std::string();
}

bool PosixFileSystem::folderExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result PosixFileSystem::createFolders(const std::string& path)
{
    if (path.empty())
        return Result::failure(std::strerror(ENOENT));
    return posix::createFolders(path, 0777) ? Result::success() : systemFailure();
}

Result PosixFileSystem::stageCopy(const std::string& from, const std::string& folder, std::string& staged)
{
    // Without O_NONBLOCK a named pipe would wait for a writer that never comes.
    Fd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return systemFailure();
    if (!S_ISREG(info.st_mode))
        return Result::failure(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    // A name no person would choose, hidden, and not one a map mask takes in.
    std::string temp = folder + (folder.ends_with('/') ? "" : "/") + ".zelvane-copy-XXXXXX.tmp";
    Fd target(::mkostemps(temp.data(), 4, O_CLOEXEC));
    if (target.get() < 0)
        return systemFailure();
    bool ok = posix::copyAll(source.get(), target.get()) &&
              ::fchmod(target.get(), info.st_mode & 0777) == 0 && ::fsync(target.get()) == 0;
    int error = ok ? 0 : errno;
    if (::close(target.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        staged = std::move(temp);
        return Result::success();
    }
    ::unlink(temp.c_str());
    return Result::failure(std::strerror(error));
}

Result PosixFileSystem::placeStaged(const std::string& staged, const std::string& to)
{
    const std::string folder = parentFolder(to);
    if (::rename(staged.c_str(), to.c_str()) != 0) {
        if (errno != EXDEV)
            return systemFailure();
        // The target folder is a file system of its own (a mount point): copied over, then renamed there.
        std::string near;
        if (Result copied = stageCopy(staged, folder, near); !copied.ok)
            return copied;
        if (::rename(near.c_str(), to.c_str()) != 0) {
            Result failed = systemFailure();
            ::unlink(near.c_str());
            return failed;
        }
        ::unlink(staged.c_str());
    }
    posix::flushFolder(folder);
    return Result::success();
}

void PosixFileSystem::discardStaged(const std::string& staged)
{
    if (!staged.empty())
        ::unlink(staged.c_str());
}

} // namespace zelvane
