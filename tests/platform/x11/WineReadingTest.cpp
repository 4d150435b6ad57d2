// Which Wine builds read their X events only when idle, and the lines of a process's mappings.

// gtest first: Xlib defines None and Bool as macros, which gtest uses as names.
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "platform/posix/ProcessFiles.h"
#include "platform/wine/WineReading.h"
#include "platform/x11/KeyPacer.h"

#include <fstream>

namespace zelvane {
namespace {

TEST(WineReading, OnlyReleasesOfEightAndNineNoughtReadWhenIdle)
{
    const struct {
        const char* build;
        EventReading reading;
    } cases[] = {
        {"wine-8.0 (Debian 8.0~repack-4)", EventReading::WhenIdle},
        {"wine-9.0 (Ubuntu 9.0~repack-4build3)", EventReading::WhenIdle},
        {"wine-8.0.2", EventReading::WhenIdle},
        {"wine-8.21 (Staging)", EventReading::WhenIdle},
        {"wine-9.0", EventReading::WhenIdle},
        // Those whose sources read per message, or that were not read: the rule that holds for both.
        {"wine-10.0 (Debian 10.0~repack-6)", EventReading::PerMessage},
        {"wine-9.1", EventReading::PerMessage},
        {"wine-7.0", EventReading::PerMessage},
        // Builds between releases, or forks' own numbering, may carry the change early.
        {"wine-9.0-1234-gabcdef0", EventReading::PerMessage},
        {"wine-9.0-rc5", EventReading::PerMessage},
        {"wine-8", EventReading::PerMessage},
        {"wine-", EventReading::PerMessage},
        {"Wine 8.0", EventReading::PerMessage},
        {"", EventReading::PerMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readingOfBuild(c.build), c.reading) << c.build;
}

TEST(WineReading, PacesWhenIdleReadersByTwoAnswersAndEvery64Events)
{
    const x11::KeyPacing given;
    const x11::KeyPacing idle = x11::pacingFor(EventReading::WhenIdle, given);
    EXPECT_EQ(idle.answersPerEvent, 0);
    EXPECT_EQ(idle.settleEvery, 64);
    const x11::KeyPacing perMessage = x11::pacingFor(EventReading::PerMessage, given);
    EXPECT_EQ(perMessage.answersPerEvent, given.answersPerEvent);
    EXPECT_EQ(perMessage.settleEvery, given.settleEvery);
}

// The text is found wherever it lies in the library, across the pieces it is read in too.
TEST(WineReading, FindsTheBuildTextInTheLibrary)
{
    testing::TempDir folder;
    const std::string path = folder.path() + "/ntdll.so";
    {
        std::ofstream file(path, std::ios::binary);
        file << std::string(70000, 'x') << "wine-mirror" << '\0' << std::string(65530, 'y')
             << "wine-10.0 (Debian 10.0~repack-6)" << '\0' << "wine-8.0" << '\0';
    }
    EXPECT_EQ(wineBuildIn(path), "wine-10.0 (Debian 10.0~repack-6)");
    EXPECT_EQ(wineBuildIn(folder.path() + "/missing.so"), std::nullopt);
}

TEST(ProcessFiles, ReadsThePathOfAMapping)
{
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"7f1c2a000000-7f1c2a021000 r--p 00000000 fe:01 1317 "
         "/usr/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so",
         "/usr/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so"},
        {"7f1c2a000000-7f1c2a021000 r-xp 00001000 00:2a 99  "
         "/home/player/.steam/steam/steamapps/common/Proton 9.0 "
         "(Beta)/files/lib/wine/x86_64-unix/ntdll.so",
         "/home/player/.steam/steam/steamapps/common/Proton 9.0 (Beta)/files/lib/wine/x86_64-unix/ntdll.so"},
        {"55d0c0a5e000-55d0c0a7f000 rw-p 00000000 00:00 0                          [heap]", ""},
        {"7ffd6a1b2000-7ffd6a1b4000 rw-p 00000000 00:00 0 ", ""},
        {"garbage", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(posix::pathOfMapping(c.line), c.path) << c.line;
}

TEST(ProcessFiles, FindsALibraryThisProcessHasLoaded)
{
    const std::string libc = posix::mappedFileOf(getpid(), "/libc.so.6");
    ASSERT_FALSE(libc.empty());
    EXPECT_EQ(libc.rfind("/proc/" + std::to_string(getpid()) + "/root/", 0), 0u) << libc;
    EXPECT_TRUE(std::ifstream(libc).good()) << libc;
    EXPECT_EQ(posix::mappedFileOf(getpid(), "/no-such-library.so"), "");
    EXPECT_EQ(posix::mappedFileOf(0, "/libc.so.6"), "");
}

} // namespace
} // namespace zelvane
