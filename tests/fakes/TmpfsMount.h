#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>

namespace zelvane::testing {

// A small tmpfs mounted on an existing folder for the life of the object: a disk that fills up, another file
// system, a mount point. Mounting needs the right to; a test asks `mounted()` and skips without it.
class TmpfsMount {
public:
    TmpfsMount(std::string where, const std::string& size) : m_where(std::move(where))
    {
        const std::string options = "size=" + size + ",mode=0755";
        if (::mount("tmpfs", m_where.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m_mounted = true;
        else
            m_why = std::strerror(errno);
    }
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return m_mounted; }
    // Why the mount failed, for the skip message.
    std::string why() const { return "cannot mount a tmpfs on " + m_where + ": " + m_why; }
    // Makes the file system read-only; false when it could not be.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, m_where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_where;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace zelvane::testing
