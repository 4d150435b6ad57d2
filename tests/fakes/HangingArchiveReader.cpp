// A stand-in for the archive helper that hangs on any archive whose name holds "Hangs", as a hostile map
// can make the archive library do; others it reads as the real helper does. Before it hangs it writes its
// process id to the file "hanging" beside that archive, so that a test knows it is hanging.
#include "platform/storm/ArchiveServer.h"
#include "platform/storm/StormArchives.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

class HangingArchives final : public zelvane::Archives {
public:
    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override
    {
        const std::filesystem::path archive(path);
        if (archive.filename().string().find("Hangs") != std::string::npos) {
            std::ofstream(archive.parent_path() / "hanging") << ::getpid() << std::flush;
            for (;;)
                ::pause();
        }
        return m_real.readFiles(path, names, limit);
    }

private:
    zelvane::StormArchives m_real;
};

} // namespace

int main()
{
    HangingArchives archives;
    ::_exit(zelvane::serveArchives(archives, STDIN_FILENO, STDOUT_FILENO) ? 0 : 1);
}
