#pragma once

#include "platform/Archives.h"

#include <chrono>
#include <string>

namespace zelvane {

// Archives read by a helper program, one short-lived process for each archive, so that an archive that makes
// the archive library crash, hang or ask for gigabytes (a hostile map does all three) takes down only the
// helper. The helper limits its own memory and processor time; this side kills it at `deadline` and takes
// no more from it than the files asked for can hold. Whatever goes wrong, the files are missing.
//
// The helper is called as `HELPER ARCHIVE LIMIT NAME...` and writes, for each name in order, "N" (missing)
// or "Y", the length as 4 bytes little-endian, and the bytes.
class IsolatedArchives final : public Archives {
public:
    explicit IsolatedArchives(std::string helper,
                              std::chrono::milliseconds deadline = std::chrono::seconds(2));

    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override;

private:
    std::string m_helper;
    std::chrono::milliseconds m_deadline;
};

// The installed helper beside the running program: PROGRAM_FOLDER/../libexec/zelvane/zelvane-archive-reader,
// where both the installed tree and the build tree keep it.
std::string archiveReaderBesideProgram();

// What the helper writes for `files`, and reading it back (nothing when the output is damaged or cut).
std::string encodeArchiveFiles(const std::vector<std::optional<std::string>>& files);
std::optional<std::vector<std::optional<std::string>>>
decodeArchiveFiles(const std::string& output, std::size_t count, std::size_t limit);

} // namespace zelvane
