// A whole map file on any bytes, read as the program reads it (the archive library in its helper process):
// the program neither crashes nor hangs, whatever the helper does.
#include "core/MapDetails.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/storm/IsolatedArchives.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string scratchFile()
{
    return (std::filesystem::temp_directory_path() /
            ("zelvane-fuzz-map-" + std::to_string(::getpid()) + ".scx"))
        .string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = scratchFile();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // One helper for the whole run, as the program has: a file that kills it costs a restart.
    static zelvane::IsolatedArchives archives(ZELVANE_TEST_ARCHIVE_READER);
    static const zelvane::IconvCodePages codePages;
    zelvane::MapDetailsReader reader(archives, codePages);
    reader.read(path, "");
    std::remove(path.c_str());
    return 0;
}
