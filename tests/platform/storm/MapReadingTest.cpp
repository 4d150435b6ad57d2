/*
 * Writes maps and data archives, whole or damaged, and checks the details, picture or refusal that
 * reading them gives. The fixture chains the parts: MapDetailsReader asks CountingArchives, which
 * notes the file name and passes the call on to IsolatedArchives, which leaves the reading to a
 * helper process. Some tests step out of that chain to read in this process with StormArchives, to
 * kill the helper or replace it by a script, or to call the encoding of its answers directly. What
 * cannot be read comes back as an empty optional.
 */
#include "MpqWriter.h"
#include "core/MapDetails.h"
#include "fakes/ChildProcesses.h"
#include "fakes/TempDir.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/storm/IsolatedArchives.h"
#include "platform/storm/StormArchives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

// The archives as the program reads them, through the helper process, counting what is opened.
class CountingArchives final : public Archives {
public:
    // One entry for each call, in order and without the folder, so tests can compare it with plain
    // names.
    std::vector<std::string> opened;

    std::vector<std::optional<std::string>>
    readFiles(const std::string& path, const std::vector<std::string>& names, std::size_t limit) override
    {
        // Noted before the read, so attempts on archives that do not exist are counted as well.
        opened.push_back(std::filesystem::path(path).filename().string());
        return m_real.readFiles(path, names, limit);
    }

private:
    IsolatedArchives m_real{ZELVANE_TEST_ARCHIVE_READER};
};

std::string bytesOf(const std::string& path)
{
    // Binary, so each byte arrives as stored. A file that does not open gives an empty string.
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
    IconvCodePages codePages;
    // Declared after the two objects it is built from. It remembers tilesets between reads; as the
    // fixture is made anew for each test, none starts with those of another.
    MapDetailsReader reader{archives, codePages};
};

TEST_F(MapReadingTest, ArchiveFilesByNameWithinTheLimit)
{
    // "two" is exactly as long as the first limit below: 5000 bytes pass at 5000 and are refused
    // at 4999.
    ASSERT_TRUE(writeMpq(dir / "a.mpq", {{"x\\one", "first"}, {"two", std::string(5000, 'z')}}));
    StormArchives storm;
    // The answer has one entry for each name, in the order asked, and a missing name leaves the
    // others intact.
    EXPECT_EQ(storm.readFiles(dir / "a.mpq", {"X\\ONE", "missing", "two"}, 5000),
              (std::vector<std::optional<std::string>>{"first", std::nullopt, std::string(5000, 'z')}))
        << "names inside an archive are without regard to case";
    EXPECT_EQ(storm.readFiles(dir / "a.mpq", {"two"}, 4999).front(), std::nullopt) << "larger than the limit";
    // An archive that does not exist still gets an entry for each name, which is what makes
    // front() valid here.
    EXPECT_EQ(storm.readFiles(dir / "none.mpq", {"two"}, 5000).front(), std::nullopt);
}

TEST_F(MapReadingTest, DetailsWithTheTerrainOfTheGamesTileset)
{
    SyntheticMap map;
    // A row has 64 squares, so i % 64 is the column and each row repeats tiles 0 to 63. Square (1,
    // 1) is number 65 and holds tile 1.
    for (int i = 0; i < 64 * 64; ++i)
        map.tiles.push_back(static_cast<std::uint16_t>(i % 64));
    ASSERT_TRUE(writeMap(dir / "(3)Valley.scx", map.chk()));
    ASSERT_TRUE(writeDataArchive(dir / "StarDat.mpq", {map.tileset}));

    std::optional<MapDetails> details = reader.read(dir / "(3)Valley.scx", dir.path());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->info.title, "Lost Valley");
    EXPECT_EQ(details->info.humanPlayers, 3);
    EXPECT_EQ(details->info.tiles, map.tiles);
    // Two pixels to a square, so 64 squares are 128 wide. It is an assertion because the indexes
    // below are worked out from that width: row 2, column 2 is 128 * 2 + 2.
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

    // The first "j.scm" and the first "b.scm" each open the data archive for their own tileset.
    // The second round opens just the maps, which makes six entries instead of eight.
    for (const char* name : {"j.scm", "b.scm", "j.scm", "b.scm"})
        ASSERT_FALSE(reader.read(dir / name, dir.path())->picture.pixels.empty()) << name;
    EXPECT_EQ(archives.opened,
              (std::vector<std::string>{"j.scm", "BrooDat.mpq", "b.scm", "BrooDat.mpq", "j.scm", "b.scm"}))
        << "BrooDat.mpq holds all four files: StarDat.mpq is not looked at";

    TempDir other;
    // The reader stays the same, so tileset 4 is already known for `dir`. The game folder is part
    // of what it remembers, and another one is searched from the start.
    archives.opened.clear();
    std::optional<MapDetails> elsewhere = reader.read(dir / "j.scm", other.path());
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->picture.pixels.empty()) << "a game without the tileset files: details, no picture";
    EXPECT_EQ(elsewhere->info.title, "Lost Valley");
    // One for the map and four for the data archives, each tried although none is there.
    EXPECT_EQ(archives.opened.size(), 5u) << "the map and the four names of the data archives";
}

TEST_F(MapReadingTest, TilesetFilesSpreadOverBothArchives)
{
    SyntheticMap map;
    ASSERT_TRUE(writeMap(dir / "m.scm", map.chk()));
    SyntheticTileset set = syntheticTileset();
    auto names = tilesetFileNames(map.tileset);
    // No single archive has all four files, so the reader must combine them. names[0] is in both,
    // and the copy in StarDat.mpq is unusable: a picture comes out only if BrooDat.mpq is
    // preferred file by file.
    ASSERT_TRUE(writeMpq(dir / "BrooDat.mpq", {{names[0], set.cv5}, {names[1], set.vx4}}));
    ASSERT_TRUE(writeMpq(dir / "StarDat.mpq", {{names[2], set.vr4}, {names[3], set.wpe}, {names[0], "bad"}}));
    std::optional<MapDetails> details = reader.read(dir / "m.scm", dir.path());
    ASSERT_TRUE(details);
    ASSERT_FALSE(details->picture.pixels.empty());
    EXPECT_EQ(details->picture.pixels[0], syntheticColour(0)) << "the expansion's groups, not StarDat's";
}

// Maps as players have them, written in the test and read as the program reads them: their title and
// description as the game shows them.
TEST_F(MapReadingTest, MapsShowTheTextTheGameShows)
{
    // A hex escape takes in every hex digit that follows. That is why some literals below are
    // broken in two: in "\xDC" "ber" the b and e would otherwise become part of the escape.
    const std::string fightingSpirit949 = "\xC5\xF5\xBD\xC5\x20\xB9\xC2\xC5\xBB\xC4\xC1\xC6\xAE\xB7\xD1";
    const std::string fightingSpirit = "투신 뮤탈컨트롤";
    const std::string blood949 =
        "\xBF\xC3\xB7\xA3\xB4\xFD\x20\xBA\xED\xB7\xAF\xB5\xE5\xC0\xD4\xB4\xCF\xB4\xD9\x2E";
    const std::string blood = "올랜덤 블러드입니다.";
    // The smallest map these cases need. String numbers count from 1 and 0 means none, so SPRP {1,
    // 2} makes the first text the title and the second the description. Further texts are there
    // for other sections, such as the force names 3 and 4 below. `more` is put after the regular
    // sections, where a repeated one can compete with them.
    auto strings = [](const std::vector<std::string>& texts, const std::string& more = {}) {
        return section("DIM ", u16s({64, 64})) + section("ERA ", u16s({1})) + section("SPRP", u16s({1, 2})) +
               section("STR ", stringTable(texts)) + more;
    };
    // Force names in 949: they tell the code page of a map whose title and description are ASCII or short.
    const std::string koreanForces =
        section("FORC", std::string(8, '\0') + u16s({3, 4, 0, 0}) + std::string("\x0F\x0F\0\0", 4));
    struct Case {
        const char* name;
        std::string chk;
        std::string title, description;
    };
    // A section is an 8-byte header and its data, and the third argument of section() replaces the
    // size in the header. A size of -8 leads from the end of the header back to its start, an
    // endless loop unless the reader stops. In the last case the SPRP inside JUNK takes 8 + 4 = 12
    // bytes, so -(8 + 12) leads from behind the XXXX header to the start of that SPRP, the only
    // place where the title's number is given.
    const std::vector<Case> cases = {
        {"Korean title and description, 949", strings({fightingSpirit949, blood949}), fightingSpirit, blood},
        {"ASCII title, Korean description", strings({"Fighting Spirit", blood949}), "Fighting Spirit", blood},
        {"Western, 1252",
         strings({"Caf\xE9 No\xEBl", "\xDC"
                                     "ber die Br\xFC"
                                     "cke \x97 2 bases"}),
         "Café Noël", "Über die Brücke — 2 bases"},
        {"UTF-8 with Korean", strings({fightingSpirit, blood}), fightingSpirit, blood},
        {"949 and UTF-8 mixed", strings({fightingSpirit, blood949}), fightingSpirit, blood},
        {"a one-syllable 949 title on a map of Korean force names",
         strings({"\xB8\xCA", "", "\xBF\xEC\xB8\xAE\xC6\xC0", "\xBB\xF3\xB4\xEB\xC6\xC0"}, koreanForces),
         "맵", ""},
        {"949 that happens to be valid UTF-8, on a Korean map", strings({"\xC2\xA5\xC2\xAF", blood949}),
         "짜짱", blood},
        {"UTF-8 accents on a Korean map stay UTF-8", strings({"Caf\xC3\xA9", blood949}), "Café", blood},
        {"a Western word that is no 949 on a Korean map",
         strings({"F\xE9"
                  "e",
                  blood949}),
         "Fée", blood},
        {"a byte neither code page reads", strings({"A\x81"}), "A\uFFFD", ""},
        // Protected maps: the game reads the sections its own way, and so does the program.
        {"a second string table covering only the start of the first",
         strings({"Real Title", "Text"}, section("STR ", u16s({2}))), "Real Title", "Text"},
        {"a too-short SPRP after the real one", strings({"Title", "Text"}, section("SPRP", "\x02")), "Title",
         "Text"},
        {"a backward jump that loops", strings({"Title", "Text"}, section("XXXX", "", -8)), "Title", "Text"},
        {"a backward jump into a section hidden inside another",
         section("DIM ", u16s({64, 64})) + section("ERA ", u16s({1})) +
             section("STR ", stringTable({"Hidden"})) + section("JUNK", section("SPRP", u16s({1, 0}))) +
             section("XXXX", "", -(8 + 12)),
         "Hidden", ""},
    };
    // All cases share one reader and one path, so anything remembered by path would show up as the
    // text of the case before. There is no data archive, and the details must come without it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeMap(dir / "map.scx", c.chk));
        std::optional<MapDetails> details = reader.read(dir / "map.scx", dir.path());
        ASSERT_TRUE(details);
        EXPECT_EQ(details->info.title, c.title);
        EXPECT_EQ(details->info.description, c.description);
    }
}

// One helper serves the reads; one that dies, or is killed at its deadline, is started again.
TEST_F(MapReadingTest, OneHelperServesManyReadsAndIsStartedAgain)
{
    SyntheticMap map;
    ASSERT_TRUE(writeMap(dir / "m.scm", map.chk()));
    IsolatedArchives isolated(ZELVANE_TEST_ARCHIVE_READER);
    MapDetailsReader direct(isolated, codePages);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(direct.read(dir / "m.scm", ""));
    // The fixture holds an IsolatedArchives of its own that this test does not use. One child in
    // all therefore also shows that a helper is started by the first read and not by the
    // constructor.
    const std::vector<ChildProcess> helpers = childProcesses();
    ASSERT_EQ(helpers.size(), 1u) << "one helper for three reads";
    ::kill(helpers.front().pid, SIGKILL);
    // The kill is not waited for, so the helper may be gone or still dying when this read begins;
    // it has to succeed in both cases.
    EXPECT_TRUE(direct.read(dir / "m.scm", "")) << "a killed helper is started again";
}

// A helper that misbehaves costs the files, never the program: a script stands in for it.
TEST_F(MapReadingTest, WhateverTheHelperDoesTheProgramGoesOn)
{
    struct Case {
        const char* name;
        const char* script;
    };
    // An answer is a four-byte length, lowest byte first, and then for each name an N, or a Y with
    // a four-byte size and the content. \006 announces six bytes: Y, the size 65535 and N, with a
    // limit of 1000. \012 is octal for ten: Y, the size 5 and five bytes, of which just two come.
    // \377\377\377\0 announces 16777215 bytes, far more than two files of 1000 can need. Two names
    // are asked for, so one N or three are wrong too.
    const std::vector<Case> cases = {
        {"hangs", "exec sleep 30"},
        {"crashes", "kill -SEGV $$"},
        {"answers for too few names", "printf '\\001\\0\\0\\0N'"},
        {"answers for too many names", "printf '\\003\\0\\0\\0NNN'"},
        {"announces more than the files asked for can hold", "printf '\\377\\377\\377\\0'"},
        {"claims a file larger than the limit", "printf '\\006\\0\\0\\0Y\\377\\377\\0\\0N'"},
        {"cuts a file short", "printf '\\012\\0\\0\\0Y\\005\\0\\0\\0ab'"},
        {"writes nonsense", "printf 'Q'"},
        {"is not there", nullptr},
    };
    // Were the map missing, the empty answers could come from that and say nothing about the
    // helper.
    writeBytes(dir / "any.scx", "a map file is there");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string helper = dir / "helper";
        // Takes away the script of the case before, so that the last case really has no helper. A
        // file that is not there is no error.
        std::filesystem::remove(helper);
        if (c.script) {
            // The stream is closed at the end of the statement, which matters because Linux does
            // not run a file that is still open for writing.
            std::ofstream(helper) << "#!/bin/sh\n" << c.script << "\n";
            std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
        }
        // A deadline of 300 ms against a script that sleeps for 30 s. The five seconds allowed
        // below leave room for a slow machine and still tell the two apart.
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
    // Covers what could be confused: a missing file and an empty one, and content of zero bytes,
    // which survives only if lengths are counted and not ended by a zero.
    const std::vector<std::optional<std::string>> files{"one", std::nullopt, std::string(3, '\0'), ""};
    // Four names and a limit of 3, the length of the longest files. With a limit of 2 the whole
    // answer is turned down, not just the files that are too long.
    EXPECT_EQ(decodeArchiveFiles(encodeArchiveFiles(files), 4, 3), files);
    EXPECT_EQ(decodeArchiveFiles(encodeArchiveFiles(files), 4, 2), std::nullopt) << "larger than the limit";
}

TEST_F(MapReadingTest, HostileFilesAreNotReadableMaps)
{
    SyntheticMap map;
    ASSERT_TRUE(writeMap(dir / "good.scx", map.chk()));
    const std::string good = bytesOf(dir / "good.scx");
    ASSERT_TRUE(writeMpq(dir / "no scenario.scx", {{"staredit\\other.chk", map.chk()}}));
    ASSERT_TRUE(writeMap(dir / "garbage scenario.scx", std::string(4000, '\xEE')));
    writeBytes(dir / "empty.scx", "");
    writeBytes(dir / "text.scx", "map");
    writeBytes(dir / "cut.scx", good.substr(0, good.size() / 2));
    writeBytes(dir / "header only.scx", good.substr(0, 32));
    std::string huge = good;
    // Four bytes for each table's count, lowest byte first: 0x0FFFFFFF is 268435455. The
    // replacement is as long as what it replaces, so the rest of the archive stays in its place.
    huge.replace(24, 8, "\xFF\xFF\xFF\x0F\xFF\xFF\xFF\x0F"); // hash and block tables of 268 million entries
    writeBytes(dir / "huge tables.scx", huge);
    std::string offsets = good;
    offsets.replace(16, 8, "\xF0\xFF\xFF\x7F\xF0\xFF\xFF\x7F"); // both tables far past the end
    writeBytes(dir / "tables past the end.scx", offsets);
    std::filesystem::create_directory(dir / "folder.scx");
    // Opening a pipe for reading waits until someone writes, and nobody does here. The reader has
    // to turn it down without waiting for content.
    ASSERT_EQ(::mkfifo((dir / "pipe.scx").c_str(), 0600), 0);

    for (const char* name :
         {"missing.scx", "no scenario.scx", "garbage scenario.scx", "empty.scx", "text.scx", "cut.scx",
          "header only.scx", "huge tables.scx", "tables past the end.scx", "folder.scx", "pipe.scx"})
        EXPECT_FALSE(reader.read(dir / name, dir.path())) << name;
    // The same reader and archives after all those refusals: none of them may spoil the next good
    // read.
    EXPECT_TRUE(reader.read(dir / "good.scx", dir.path()));
}

} // namespace
} // namespace zelvane::testing
