#pragma once

#include "platform/Archives.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include <sys/types.h>

namespace zelvane {

// Archives read by a helper program, so that an archive that makes the archive library crash, hang or ask
// for gigabytes (a hostile map does all three) takes down only the helper. One helper process serves many
// reads: it is started with the first read and again after it has died or been killed. The helper limits its
// own memory, processor time for each read and file writes; this side kills it when a read is not answered
// by `deadline`, and takes no more from it than the files asked for can hold. Whatever goes wrong, the
// files are missing, and the next read has a fresh helper.
//
// The helper's standard input and output are one stream socket. Each request is a 4-byte little-endian
// length and that many bytes: the archive's path, the limit in decimal and each name, each ended by a zero
// byte. Each answer is a 4-byte length and, for each name in order, "N" (missing) or "Y", the length as 4
// bytes little-endian, and the bytes.
//
// readFiles is called from one thread at a time (the one that reads maps); interrupt() from any.
class IsolatedArchives final : public Archives {
public:
    explicit IsolatedArchives(std::string helper,
                              std::chrono::milliseconds deadline = std::chrono::seconds(2));
    ~IsolatedArchives() override;

    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override;

    // The helper is killed: for a program that quits.
    void interrupt() override;

private:
    // The helper's answer, or nothing; `gone` when it had ended before answering anything.
    struct Answer {
        std::optional<std::string> bytes;
        bool gone = false;
    };

    bool start();
    void stop();
    Answer ask(const std::string& request, std::size_t cap);

    std::string m_helper;
    std::chrono::milliseconds m_deadline;
    int m_socket = -1;
    std::mutex m_pidLock; // the helper's pid is not reused until it is reaped, which happens under the lock
    pid_t m_pid = 0;
};

// The installed helper beside the running program: PROGRAM_FOLDER/../libexec/zelvane/zelvane-archive-reader,
// where both the installed tree and the build tree keep it.
std::string archiveReaderBesideProgram();

// A request as the helper gets it (without its length), and reading it back (nothing when it is damaged).
struct ArchiveRequest {
    std::string path;
    std::size_t limit = 0;
    std::vector<std::string> names;
};
std::string encodeArchiveRequest(const ArchiveRequest& request);
std::optional<ArchiveRequest> decodeArchiveRequest(std::string_view body);

// What the helper answers for `files` (without its length), and reading it back (nothing when the answer is
// damaged or cut).
std::string encodeArchiveFiles(const std::vector<std::optional<std::string>>& files);
std::optional<std::vector<std::optional<std::string>>>
decodeArchiveFiles(const std::string& output, std::size_t count, std::size_t limit);

// A message of the stream: its 4-byte little-endian length in front of it.
std::string framed(std::string_view body);

} // namespace zelvane
