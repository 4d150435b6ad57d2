#include "platform/winereg/WineRegistry.h"
#include "platform/winereg/RegHive.h"

#include "StoreTestFiles.h"
#include "fakes/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvane {
namespace {

using testing::kGameKeyPath;
using testing::kProgramKeyPath;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

const std::string kWineSample = std::string(ZELVANE_STORE_FIXTURES) + "/wine-user.reg";

class WineRegistryTest : public ::testing::Test {
protected:
    std::unique_ptr<SettingsKey> open(const char* path, bool create = false,
                                      StoreRoot root = StoreRoot::CurrentUser)
    {
        return m_store.openKey(root, path, create);
    }

    // Writes one value through a key of its own, as the program does.
    void write(const char* path, const std::string& name, const std::string& value)
    {
        auto key = open(path, true);
        ASSERT_NE(key, nullptr);
        key->writeString(name, value);
    }

    std::string read(const char* path, const std::string& name)
    {
        auto key = open(path);
        return key ? key->readString(name) : "<no key>";
    }

    TempDir m_dir;
    WineRegistryStore m_store{m_dir / "config/zelvane"};
    std::string userFileIn() const { return m_dir / "config/zelvane/user.reg"; }
};

TEST_F(WineRegistryTest, TextsComeBackExactlyFromAnAsciiFile)
{
    const std::string values[] = {
        "",
        "C:\\Program Files\\Starcraft\\StarCraft.exe",
        "quote \" backslash \\ [brackets]",
        "/home/user/Caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80.scm",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one string, split so that no hex escape runs on
        "\xc3\xa9"
        "1 and \xc3\xa9"
        "f", // a hex digit right after a non-ASCII character
        "tab\tnewline\ncr\rdel\x7f",
        "/maps/caf\xe9/\xff\xfe.scx", // not UTF-8
        "\xed\xa0\x80",
    };
    for (const std::string& value : values) {
        write(kProgramKeyPath, "StarcraftExe", value);
        EXPECT_EQ(read(kProgramKeyPath, "StarcraftExe"), value);
    }

    std::string file = readBytes(userFileIn());
    EXPECT_TRUE(file.starts_with("WINE REGISTRY Version 2\n"));
    EXPECT_NE(file.find("\n[software\\\\StarcraftZelvane\\\\Ver3.0 BETA] "), std::string::npos) << file;
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c > 0 && c != '\r'; })) << file;
}

TEST_F(WineRegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    write(kProgramKeyPath, "StarcraftExe", "first");
    write("\\SOFTWARE\\STARCRAFTZELVANE\\ver3.0 beta", "STARCRAFTEXE", "second");

    auto key = open("\\Software\\starcraftzelvane\\Ver3.0 BETA");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->valueExists("starcraftexe"));
    EXPECT_EQ(key->readString("sTaRcRaFtExE"), "second");
    std::string file = readBytes(userFileIn());
    EXPECT_NE(file.find("[software\\\\StarcraftZelvane\\\\Ver3.0 BETA]"), std::string::npos) << file;
    EXPECT_NE(file.find("\"StarcraftExe\"=\"second\""), std::string::npos) << file;
    EXPECT_EQ(file.find("STARCRAFT"), std::string::npos) << file;
}

TEST_F(WineRegistryTest, MissingKeysAndValues)
{
    EXPECT_EQ(open(kProgramKeyPath), nullptr); // no file yet
    EXPECT_FALSE(std::filesystem::exists(userFileIn()));

    write("\\a\\b\\c", "x", "1");
    EXPECT_NE(open("\\a"), nullptr);
    EXPECT_NE(open("\\A\\B"), nullptr);
    EXPECT_EQ(open("\\a\\x"), nullptr);
    EXPECT_EQ(open("\\a\\b\\c", false, StoreRoot::LocalMachine), nullptr); // the other root

    auto key = open("\\a\\b\\c");
    EXPECT_FALSE(key->valueExists("y"));
    EXPECT_EQ(key->readString("y"), "");
}

TEST_F(WineRegistryTest, CreatedKeysPersistEvenWithoutValues)
{
    ASSERT_NE(open(kGameKeyPath, true, StoreRoot::LocalMachine), nullptr);
    EXPECT_NE(open(kGameKeyPath, false, StoreRoot::LocalMachine), nullptr);
    EXPECT_NE(open("\\SOFTWARE", false, StoreRoot::LocalMachine), nullptr);
    EXPECT_EQ(open(kGameKeyPath, false, StoreRoot::CurrentUser), nullptr);

    std::string folder = m_dir / "config/zelvane";
    std::string file = readBytes(folder + "/system.reg");
    EXPECT_NE(file.find("\n[SOFTWARE\\\\Blizzard Entertainment\\\\Starcraft] "), std::string::npos) << file;

    // Private, created with its parents, and no temporary files left behind.
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder + "/system.reg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"system.reg", "system.reg.lock"}));
}

TEST_F(WineRegistryTest, EachOpenSeesTheFileAsItIsNow)
{
    write(kProgramKeyPath, "Extensions", "*.scm");
    auto early = open(kProgramKeyPath);
    ASSERT_NE(early, nullptr);

    WineRegistryStore other(m_dir / "config/zelvane");
    other.openKey(StoreRoot::CurrentUser, kProgramKeyPath, false)->writeString("Extensions", "*.scx");
    EXPECT_EQ(early->readString("Extensions"), "*.scm"); // the handle reads its snapshot
    EXPECT_EQ(read(kProgramKeyPath, "Extensions"), "*.scx");

    // An edit made by hand, with no lock at all.
    std::string file = readBytes(userFileIn());
    file.replace(file.find("*.scx"), 5, "*.rep");
    writeBytes(userFileIn(), file);
    EXPECT_EQ(read(kProgramKeyPath, "Extensions"), "*.rep");

    // A write through the old handle keeps the other writer's values and refreshes the snapshot.
    other.openKey(StoreRoot::CurrentUser, kProgramKeyPath, false)->writeString("Windowname", "Brood war");
    early->writeString("StarcraftExe", "sc.exe");
    EXPECT_EQ(early->readString("Windowname"), "Brood war");
    EXPECT_EQ(read(kProgramKeyPath, "Extensions"), "*.rep");
}

TEST_F(WineRegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kWriters = 2;
    constexpr int kValuesEach = 100;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            WineRegistryStore store(m_dir / "config/zelvane");
            int failures = 0;
            for (int i = 0; i < kValuesEach; ++i) {
                auto key = store.openKey(StoreRoot::CurrentUser, kProgramKeyPath, true);
                try {
                    if (key)
                        key->writeString("w" + std::to_string(writer) + "-" + std::to_string(i),
                                         std::to_string(i));
                    failures += key ? 0 : 1;
                } catch (const StoreError&) {
                    ++failures;
                }
            }
            ::_exit(failures);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    auto key = open(kProgramKeyPath);
    ASSERT_NE(key, nullptr);
    for (int writer = 0; writer < kWriters; ++writer)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(key->readString("w" + std::to_string(writer) + "-" + std::to_string(i)),
                      std::to_string(i));
}

class WineSampleTest : public WineRegistryTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "config/zelvane");
        writeBytes(userFileIn(), readBytes(kWineSample));
        ASSERT_TRUE(readBytes(userFileIn()).find("\r\n") != std::string::npos);
    }
};

TEST_F(WineSampleTest, ReadsEveryValueType)
{
    struct Case {
        const char* name;
        std::string text; // or the error
    };
    const Case cases[] = {
        {"", "default text"},
        {"StarcraftExe", "C:\\Jeux\\Caf\xc3\xa9\\StarCraft.exe"},
        {"Windowname", "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9"
                       "1 \xf0\x9f\x98\x80"},
        {"Escapes", std::string("a\tb\nc\\d\"e\x1b"
                                "f\x01g\x01"
                                "2")},
        {"Expand", "%ProgramFiles%\\Starcraft"}, // as stored, not expanded
        {"ExpandHex", "%PF%\\SC"},
        {"Empty", ""},
        {"EmptyOther", ""},
        {"Missing", ""},
        {"Count", "Invalid data type for 'Count'"},
        {"Blob", "Invalid data type for 'Blob'"},
        {"Multi", "Invalid data type for 'Multi'"},
        {"Qword", "Invalid data type for 'Qword'"},
    };
    auto key = open(kProgramKeyPath);
    ASSERT_NE(key, nullptr);
    for (const Case& c : cases) {
        std::string got;
        try {
            got = key->readString(c.name);
        } catch (const StoreError& error) {
            got = error.what();
        }
        EXPECT_EQ(got, c.text) << c.name;
    }
    EXPECT_EQ(read("\\Software\\Blizzard Entertainment\\Starcraft", "installpath"),
              "C:\\Program Files\\Starcraft");
    EXPECT_NE(open("\\Software\\Wine\\Empty"), nullptr);
}

TEST_F(WineSampleTest, ARewriteKeepsEverythingElseAsTheRegistryWroteIt)
{
    std::string before = readBytes(userFileIn());
    write(kProgramKeyPath, "Extensions", "*.scm");

    // Every byte around the key written stays, CRs included; the key itself is in the registry's form, with
    // the note written into it and the file's own line ends.
    std::string after = readBytes(userFileIn());
    std::size_t keyStart = before.find("\r\n[Software\\\\StarcraftZelvane");
    std::size_t keyEnd = before.find("\r\n[Software\\\\Wine\\\\Empty]");
    ASSERT_TRUE(keyStart != std::string::npos && keyEnd != std::string::npos);
    EXPECT_TRUE(after.starts_with(before.substr(0, keyStart))) << after;
    EXPECT_TRUE(after.ends_with(before.substr(keyEnd))) << after;
    EXPECT_NE(after.find("\"Extensions\"=\"*.scm\"\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\r\n;; the game of the evening\r\n\"Expand\"="), std::string::npos) << after;
    for (std::size_t lf = after.find('\n'); lf != std::string::npos; lf = after.find('\n', lf + 1))
        ASSERT_EQ(after[lf - 1], '\r') << "a line ending turned into LF at " << lf << ":\n" << after;

    // Read back as data, every other value of the key is the same.
    auto old = reg::Hive::parse(std::string(before));
    auto now = reg::Hive::parse(after);
    ASSERT_TRUE(old && now);
    std::vector<reg::Key> oldKeys = old->keys(), nowKeys = now->keys();
    ASSERT_EQ(oldKeys.size(), nowKeys.size());
    for (std::size_t k = 0; k < oldKeys.size(); ++k) {
        EXPECT_EQ(oldKeys[k].path, nowKeys[k].path);
        for (const reg::Value& value : oldKeys[k].values) {
            const reg::Value* same = reg::findValue(nowKeys[k].values, value.name);
            ASSERT_NE(same, nullptr);
            if (value.name != u"Extensions") {
                EXPECT_TRUE(same->type == value.type && same->data == value.data);
            }
        }
    }
}

// A file edited by hand may hold a key in several sections: a save writes the key once, where it first
// stood, and the key between keeps its bytes.
TEST_F(WineRegistryTest, AKeyInSeveralSectionsIsWrittenOnceWhereItFirstStood)
{
    const std::string other = "\n[Other] 5\r\n  \"v\"=\"1\"\r\n";
    std::filesystem::create_directories(m_dir / "config/zelvane");
    writeBytes(userFileIn(), "WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] 1\n"
                             "\"Extensions\"=\"*.scm\"\n" +
                                 other +
                                 "\n[software\\\\starcraftzelvane\\\\ver3.0 beta] 2\n\"Windowname\"=\"w\"\n");
    write(kProgramKeyPath, "StarcraftExe", "sc.exe");

    std::string after = readBytes(userFileIn());
    EXPECT_TRUE(
        after.starts_with("WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA] "))
        << after;
    EXPECT_TRUE(after.ends_with(
        "\"Extensions\"=\"*.scm\"\n\"Windowname\"=\"w\"\n\"StarcraftExe\"=\"sc.exe\"\n" + other))
        << after;
    EXPECT_EQ(after.find("[software"), std::string::npos) << after;
}

TEST_F(WineRegistryTest, RewritesKeepNoteLinesByteForByte)
{
    // Lines that end in one or more CRs, or start with blanks, must not wear away at each rewrite.
    const std::string notes[] = {";\r\r", "  ;; indented\r", "#arch=win32\r\r\r", "\t# tab"};
    const std::string option = "#class=\"x\"\r\r";
    std::string content = "WINE REGISTRY Version 2\n";
    for (const std::string& note : notes)
        content += note + "\n";
    content += "\n[Other] 1\n" + option + "\n\"v\"=\"1\"\n";
    std::filesystem::create_directories(m_dir / "config/zelvane");
    writeBytes(userFileIn(), content);

    for (int rewrite = 0; rewrite < 3; ++rewrite) {
        write(kProgramKeyPath, "Extensions", std::to_string(rewrite));
        std::string after = readBytes(userFileIn());
        std::string preamble = "WINE REGISTRY Version 2\n";
        for (const std::string& note : notes)
            preamble += note + "\n";
        EXPECT_TRUE(after.starts_with(preamble)) << rewrite << ": " << after;
        EXPECT_NE(after.find("[Other] 1\n" + option + "\n"), std::string::npos) << rewrite << ": " << after;
        EXPECT_EQ(read("\\Other", "v"), "1");
    }
}

TEST_F(WineRegistryTest, UnparsableFilesAreNeverTouched)
{
    const std::string corrupt[] = {
        "REGEDIT4\n\n[Software]\n",
        "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=\"unterminated\n",
        "WINE REGISTRY Version 2\n\"a\"=\"value before any key\"\n",
        "WINE REGISTRY Version 2\n\n[Software\n",
        "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=hex:00,1ff\n",
        "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=hex:00,01,\\\n",
        "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=qword:00\n",
        "WINE REGISTRY Version 2\n\n[Software] 1\nstray text\n",
    };
    std::filesystem::create_directories(m_dir / "config/zelvane");
    for (const std::string& content : corrupt) {
        writeBytes(userFileIn(), "WINE REGISTRY Version 2\n\n[Software] 1\n");
        auto early = open("\\Software");
        ASSERT_NE(early, nullptr);

        writeBytes(userFileIn(), content);
        EXPECT_EQ(open("\\Software"), nullptr) << content;
        EXPECT_EQ(open("\\Software", true), nullptr) << content;
        EXPECT_EQ(open("\\Other", true), nullptr) << content;
        try {
            early->writeString("a", "b");
            ADD_FAILURE() << "written over: " << content;
        } catch (const StoreError& error) {
            EXPECT_TRUE(std::string(error.what())
                            .starts_with("Failed to set data for 'a'\n\nThe settings file " + userFileIn() +
                                         " cannot be read: line "))
                << error.what();
        }
        EXPECT_EQ(readBytes(userFileIn()), content);
    }
}

// A key that does not open leaves its reason to the store's report and to lastOpenFailure(); a write that
// fails says it in its own message, after the store's short one. Values are left out.
TEST_F(WineRegistryTest, FailuresReportTheirReason)
{
    std::vector<std::string> reasons;
    WineRegistryStore store(m_dir / "config/zelvane",
                            [&](const std::string& reason) { reasons.push_back(reason); });
    std::filesystem::create_directories(m_dir / "config/zelvane");
    writeBytes(userFileIn(), "WINE REGISTRY Version 2\n\n[Software] 1\n");
    auto key = store.openKey(StoreRoot::CurrentUser, "\\Software", false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(reasons, std::vector<std::string>{});

    writeBytes(userFileIn(), "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=\"secret\n");
    EXPECT_EQ(store.openKey(StoreRoot::CurrentUser, "\\Software", false), nullptr);
    const std::string unparsable = "The settings file " + userFileIn() +
                                   " cannot be read: line 4 is not understood. Nothing is saved into it "
                                   "until it is mended.";
    EXPECT_EQ(store.lastOpenFailure(), unparsable);
    try {
        key->writeString("a", "hidden");
        ADD_FAILURE() << "written";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to set data for 'a'\n\n" + unparsable);
    }
    ::mkfifo((m_dir / "config/zelvane/system.reg").c_str(), 0600);
    EXPECT_EQ(store.openKey(StoreRoot::LocalMachine, "\\Software", true), nullptr);
    writeBytes(userFileIn(), "WINE REGISTRY Version 2\n");
    const std::string fifo = "The settings file " +
                             m_dir / "config/zelvane/system.reg cannot be read: not a regular file. Nothing "
                                     "is saved into it until it is mended.";
    EXPECT_EQ(reasons, (std::vector<std::string>{unparsable, fifo}));
    EXPECT_EQ(store.openKey(StoreRoot::CurrentUser, "\\Missing", false), nullptr);
    EXPECT_EQ(store.lastOpenFailure(), "") << "a missing key is no failure";
}

} // namespace
} // namespace zelvane
