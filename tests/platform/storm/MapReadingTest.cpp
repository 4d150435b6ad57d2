/*
 * Writes small archives and maps into a temporary folder and checks what is read back, from whole
 * map details down to single files of an archive. Most tests go through the fixture's reader,
 * which asks CountingArchives, which notes the file name and passes the request to the helper
 * process. The reader lives as long as its test, so what it keeps between reads shows as names
 * absent from the list of opened archives. Other tests call StormArchives directly, put a shell
 * script in the helper's place, or exercise the helper's output format alone.
 */
#include "MpqWriter.h"
#include "core/MapDetails.h"
#include "fakes/TempDir.h"
#include "platform/posix/IsolatedArchives.h"
#include "platform/storm/StormArchives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace zelvane::testing {
namespace {

// The archives as the program reads them, through the helper process, counting what is opened.
class CountingArchives final : public Archives {
public:
    std::vector<std::string> opened;

    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override
    {
        // Noted before the read and whatever its result, so an archive that does not exist counts
        // too. Only the last part of the path is kept, since the temporary folder differs from run
        // to run.
        opened.push_back(std::filesystem::path(path).filename().string());
        return m_real.readFiles(path, names, limit);
    }

private:
    IsolatedArchives m_real{ZELVANE_TEST_ARCHIVE_READER};
};

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class MapReadingTest : public ::testing::Test {
protected:
    TempDir dir;
    CountingArchives archives;
    // Built from archives, so it must stay declared after it: members are initialised in the order
    // of declaration.
    MapDetailsReader reader{archives};
};

TEST_F(MapReadingTest, ArchiveFilesByNameWithinTheLimit)
{
    // "two" is exactly 5000 bytes long, so the reads below show that the limit is inclusive: 5000
    // returns it, 4999 gives nothing. A file that cannot be had leaves an empty place in the
    // result, and the others keep their positions.
    ASSERT_TRUE(writeMpq(dir / "a.mpq", {{"x\\one", "first"}, {"two", std::string(5000, 'z')}}));
    StormArchives storm;
    EXPECT_EQ(storm.readFiles(dir / "a.mpq", {"X\\ONE", "missing", "two"}, 5000),
              (std::vector<std::optional<std::string>>{"first", std::nullopt, std::string(5000, 'z')}))
        << "names inside an archive are without regard to case";
    EXPECT_EQ(storm.readFiles(dir / "a.mpq", {"two"}, 4999).front(), std::nullopt) << "larger than the limit";
    EXPECT_EQ(storm.readFiles(dir / "none.mpq", {"two"}, 5000).front(), std::nullopt);
}

TEST_F(MapReadingTest, DetailsWithTheTerrainOfTheGamesTileset)
{
    SyntheticMap map;
    // Every row holds tiles 0 to 63 in order, so a square's colour tells its column. A picture 128
    // pixels wide gives each of the 64 squares two pixels each way: index 128 * 2 + 2 is pixel (2,
    // 2), the first of square (1, 1).
    for (int i = 0; i < 64 * 64; ++i)
        map.tiles.push_back(static_cast<std::uint16_t>(i % 64));
    ASSERT_TRUE(writeMap(dir / "(3)Valley.scx", map.chk()));
    ASSERT_TRUE(writeDataArchive(dir / "StarDat.mpq", {map.tileset}));

    std::optional<MapDetails> details = reader.read(dir / "(3)Valley.scx", dir.path());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->info.title, "Lost Valley");
    EXPECT_EQ(details->info.humanPlayers, 3);
    EXPECT_EQ(details->info.tiles, map.tiles);
    // The pixel indexes below count in rows of 128, so another width must stop the test here.
    ASSERT_EQ(details->picture.width, 128);
    EXPECT_EQ(details->picture.pixels[2 * 5], syntheticColour(5)) << "square 5 is pixels 10 and 11";
    EXPECT_EQ(details->picture.pixels[128 * 2 + 2], syntheticColour(1)) << "square (1, 1) is tile 65 % 64";
    EXPECT_EQ(detailLines(details->info), (std::vector<std::string>{"Lost Valley", "3 players", "64\u00D764",
                                                                    "Jungle", "Two bases each."}));
}

TEST_F(MapReadingTest, TilesetsAreReadOncePerGameFolder)
{
    SyntheticMap jungle, badlands;
    badlands.tileset = 0;
    ASSERT_TRUE(writeMap(dir / "j.scm", jungle.chk()));
    ASSERT_TRUE(writeMap(dir / "b.scm", badlands.chk()));
    ASSERT_TRUE(writeDataArchive(dir / "BrooDat.mpq", {0, 4}));

    // The first two reads each need a tileset not loaded yet, so each opens its map and then
    // BrooDat.mpq. The last two find both tilesets kept and open the map alone, which makes six
    // names in all.
    for (const char* name : {"j.scm", "b.scm", "j.scm", "b.scm"})
        ASSERT_FALSE(reader.read(dir / name, dir.path())->picture.pixels.empty()) << name;
    EXPECT_EQ(archives.opened,
              (std::vector<std::string>{"j.scm", "BrooDat.mpq", "b.scm", "BrooDat.mpq", "j.scm", "b.scm"}))
        << "BrooDat.mpq holds all four files: StarDat.mpq is not looked at";

    TempDir other;
    // Cleared so that the count covers the next read only. The jungle tileset is already loaded
    // for the first folder, yet the reader searches the new one: one map and four archive names,
    // none of which exists there, make five.
    archives.opened.clear();
    std::optional<MapDetails> elsewhere = reader.read(dir / "j.scm", other.path());
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->picture.pixels.empty()) << "a game without the tileset files: details, no picture";
    EXPECT_EQ(elsewhere->info.title, "Lost Valley");
    EXPECT_EQ(archives.opened.size(), 5u) << "the map and the four names of the data archives";
}

TEST_F(MapReadingTest, TilesetFilesSpreadOverBothArchives)
{
    SyntheticMap map;
    ASSERT_TRUE(writeMap(dir / "m.scm", map.chk()));
    SyntheticTileset set = syntheticTileset();
    auto names = tilesetFileNames(map.tileset);
    // Neither archive has the whole set, so the reader must take each file from wherever it is
    // found. names[0] is in both, and the "bad" copy would spoil the picture if StarDat.mpq came
    // first.
    ASSERT_TRUE(writeMpq(dir / "BrooDat.mpq", {{names[0], set.cv5}, {names[1], set.vx4}}));
    ASSERT_TRUE(writeMpq(dir / "StarDat.mpq", {{names[2], set.vr4}, {names[3], set.wpe}, {names[0], "bad"}}));
    std::optional<MapDetails> details = reader.read(dir / "m.scm", dir.path());
    ASSERT_TRUE(details);
    ASSERT_FALSE(details->picture.pixels.empty());
    EXPECT_EQ(details->picture.pixels[0], syntheticColour(0)) << "the expansion's groups, not StarDat's";
}

// A helper that misbehaves costs the files, never the program: a script stands in for it.
TEST_F(MapReadingTest, WhateverTheHelperDoesTheProgramGoesOn)
{
    struct Case {
        const char* name;
        const char* script;
    };
    // A reply has one entry per name: N for a file not found, or Y, a four-byte length with the
    // low byte first, and the bytes. So Y\005\0\0\0ab promises five bytes and brings two. Two
    // names at a limit of 1000 need at most 2 * (1 + 4 + 1000) = 2010 bytes, far below the 300000
    // written. Backslashes are doubled so that printf, not C++, turns the octal escapes into
    // bytes. With exec the sleep takes over the shell's process, so ending the helper ends the
    // sleep as well.
    const std::vector<Case> cases = {
        {"hangs", "exec sleep 30"},
        {"crashes", "kill -SEGV $$"},
        {"exits with a failure after good output", "printf 'NN'; exit 1"},
        {"writes more than asked for", "head -c 300000 /dev/zero"},
        {"claims a file larger than the limit", "printf 'Y\\377\\377\\0\\0'"},
        {"cuts a file short", "printf 'Y\\005\\0\\0\\0ab'"},
        {"answers for too few names", "printf 'N'"},
        {"answers for too many names", "printf 'NNN'"},
        {"writes nonsense", "printf 'Q'"},
        {"is not there", nullptr},
    };
    writeBytes(dir / "any.scx", "a map file is there");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string helper = dir / "helper";
        // Without this the last case, which writes no script, would run the one before it.
        std::filesystem::remove(helper);
        if (c.script) {
            // The stream is a temporary, closed at the end of this statement. Linux refuses to run
            // a file that is still open for writing.
            std::ofstream(helper) << "#!/bin/sh\n" << c.script << "\n";
            std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
        }
        // The helper gets 300 ms. The 5 s allowed below leave room for a slow machine and still
        // tell a timeout from waiting out the sleep.
        IsolatedArchives isolated(helper, std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(isolated.readFiles(dir / "any.scx", {"a", "b"}, 1000),
                  (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "not the helper's 30 s";
    }
}

TEST_F(MapReadingTest, TheHelpersOutputReadBack)
{
    // An absent file and an empty one must stay apart, and NUL bytes must not end a file. The
    // longest entries have three bytes, so a limit of 3 just fits, while 2 rejects the whole
    // output and not only the long entries.
    const std::vector<std::optional<std::string>> files{"one", std::nullopt, std::string(3, '\0'), ""};
    EXPECT_EQ(decodeArchiveFiles(encodeArchiveFiles(files), 4, 3), files);
    EXPECT_EQ(decodeArchiveFiles(encodeArchiveFiles(files), 4, 2), std::nullopt) << "larger than the limit";
}

TEST_F(MapReadingTest, HostileFilesAreNotReadableMaps)
{
    SyntheticMap map;
    ASSERT_TRUE(writeMap(dir / "good.scx", map.chk()));
    const std::string good = bytesOf(dir / "good.scx");
    // A sound archive with a sound scenario under another name; the next one has the right name
    // and meaningless content.
    ASSERT_TRUE(writeMpq(dir / "no scenario.scx", {{"staredit\\other.chk", map.chk()}}));
    ASSERT_TRUE(writeMap(dir / "garbage scenario.scx", std::string(4000, '\xEE')));
    writeBytes(dir / "empty.scx", "");
    writeBytes(dir / "text.scx", "map");
    writeBytes(dir / "cut.scx", good.substr(0, good.size() / 2));
    writeBytes(dir / "header only.scx", good.substr(0, 32));
    std::string huge = good;
    // Numbers in the header are stored low byte first: FF FF FF 0F is 0x0FFFFFFF, or 268435455.
    // Memory must not be set aside on the strength of such a count.
    huge.replace(24, 8, "\xFF\xFF\xFF\x0F\xFF\xFF\xFF\x0F"); // hash and block tables of 268 million entries
    writeBytes(dir / "huge tables.scx", huge);
    std::string offsets = good;
    offsets.replace(16, 8, "\xF0\xFF\xFF\x7F\xF0\xFF\xFF\x7F"); // both tables far past the end
    writeBytes(dir / "tables past the end.scx", offsets);
    std::filesystem::create_directory(dir / "folder.scx");
    // Opening a pipe for reading normally waits for a writer, and none ever comes, so a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.scx").c_str(), 0600), 0);

    for (const char* name :
         {"missing.scx", "no scenario.scx", "garbage scenario.scx", "empty.scx", "text.scx", "cut.scx",
          "header only.scx", "huge tables.scx", "tables past the end.scx", "folder.scx", "pipe.scx"})
        EXPECT_FALSE(reader.read(dir / name, dir.path())) << name;
    // Read last, from the same reader: the damage made the others fail, and eleven failures in a
    // row leave the reader usable.
    EXPECT_TRUE(reader.read(dir / "good.scx", dir.path()));
}

} // namespace
} // namespace zelvane::testing
