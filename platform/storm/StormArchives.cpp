#include "platform/storm/StormArchives.h"

#include <StormLib.h>

#include <sys/stat.h>

namespace zelvane {
namespace {

// A StormLib handle, closed with the function given.
template <bool (*close)(HANDLE)> class Handle {
public:
    Handle() = default;
    ~Handle()
    {
        if (m_handle)
            close(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE* out() { return &m_handle; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

using ArchiveHandle = Handle<SFileCloseArchive>;
using FileHandle = Handle<SFileCloseFile>;

std::optional<std::string> readFile(HANDLE archive, const std::string& name, std::size_t limit)
{
    FileHandle file;
    if (!SFileOpenFileEx(archive, name.c_str(), SFILE_OPEN_FROM_MPQ, file.out()))
        return std::nullopt;
    DWORD high = 0;
    DWORD size = SFileGetFileSize(file.get(), &high);
    if (size == SFILE_INVALID_SIZE || high != 0 || size > limit)
        return std::nullopt;
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (size > 0 && (!SFileReadFile(file.get(), bytes.data(), size, &read, nullptr) || read != size))
        return std::nullopt;
    return bytes;
}

} // namespace

std::vector<std::optional<std::string>>
StormArchives::readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit)
{
    std::vector<std::optional<std::string>> files(names.size());
    // Anything but a regular file (a named pipe above all, which would block the opening) is no archive.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return files;
    try {
        ArchiveHandle archive;
        // Neither the list of names nor the attributes are needed to open a file by its name; skipping them
        // reads less of an untrusted archive.
        const DWORD flags = MPQ_OPEN_READ_ONLY | MPQ_OPEN_NO_LISTFILE | MPQ_OPEN_NO_ATTRIBUTES;
        if (!SFileOpenArchive(path.c_str(), 0, flags, archive.out()))
            return files;
        for (std::size_t i = 0; i < names.size(); ++i)
            files[i] = readFile(archive.get(), names[i], limit);
    } catch (...) {
        // An allocation for a large file failed: the details go without it.
        return std::vector<std::optional<std::string>>(names.size());
    }
    return files;
}

} // namespace zelvane
