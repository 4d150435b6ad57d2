#include "fakes/CoreWiring.h"
#include "fakes/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAreArray;

class ScanTest : public ::testing::Test, protected CoreWiring {
protected:
    void SetUp() override { registry.ScDir = game.path(); }

    void file(const std::string& rel)
    {
        fs::create_directories(fs::path(maps() + rel).parent_path());
        std::ofstream(maps() + rel) << "map";
    }
    std::string maps() const { return game.path() + "/maps/"; }
    std::vector<std::string> scan(const std::string& extensions, const std::string& filter)
    {
        registry.Extensions = extensions;
        view.filter = filter;
        procedures.ScanMaps();
        return view.maps;
    }
    std::vector<std::string> under(std::initializer_list<const char*> rels) const
    {
        std::vector<std::string> full;
        for (const char* rel : rels)
            full.push_back(maps() + rel);
        return full;
    }
    long indexOf(const std::string& rel) const
    {
        auto it = std::find(view.maps.begin(), view.maps.end(), maps() + rel);
        return it == view.maps.end() ? -1 : it - view.maps.begin();
    }

    TempDir game;
};

TEST_F(ScanTest, MapTypeAndPlayerFilterChooseTheFiles)
{
    for (const char* rel : {"(2)Valley.scm", "Valley (2).scm", "(12)Big.scm", "b.scx", "x.scm.bak",
                            "notes.txt", "UPPER.SCM", "sub/(2)Deep.scx", "sub/deeper/(4)Far.scm"})
        file(rel);
    EXPECT_THAT(scan("Starcraft", "All Maps"),
                UnorderedElementsAreArray(under({"(2)Valley.scm", "Valley (2).scm", "(12)Big.scm",
                                                 "UPPER.SCM", "sub/deeper/(4)Far.scm"})));
    EXPECT_THAT(scan("", "All Maps"),
                UnorderedElementsAreArray(
                    under({"(2)Valley.scm", "Valley (2).scm", "(12)Big.scm", "b.scx", "x.scm.bak",
                           "UPPER.SCM", "sub/(2)Deep.scx", "sub/deeper/(4)Far.scm"})));
    EXPECT_THAT(scan("All", "2 Player maps"),
                UnorderedElementsAreArray(under({"(2)Valley.scm", "sub/(2)Deep.scx"})));
    EXPECT_THAT(scan("Broodwar", "2 player maps"),
                UnorderedElementsAreArray(under({"b.scx", "sub/(2)Deep.scx"})));
}

TEST_F(ScanTest, WalksDepthFirstWithEachFoldersFilesBeforeItsSubfolders)
{
    for (const char* rel : {"a/a1.scm", "a/b/b1.scm", "a/b/c/c1.scm", "a/a2.scm", "z.scm", "d/d1.scm"})
        file(rel);
    scan("All", "All Maps");
    ASSERT_EQ(view.maps.size(), 6u);
    EXPECT_EQ(indexOf("z.scm"), 0);
    EXPECT_LT(std::max(indexOf("a/a1.scm"), indexOf("a/a2.scm")), indexOf("a/b/b1.scm"));
    EXPECT_EQ(indexOf("a/b/c/c1.scm"), indexOf("a/b/b1.scm") + 1);
    // The folder "a" is walked whole before or after "d", never around it.
    long d = indexOf("d/d1.scm");
    EXPECT_TRUE(d == 1 || d == 5) << d;
    auto first = view.maps;
    EXPECT_EQ(scan("All", "All Maps"), first) << "a second scan replaces the first with the same entries";
}

// The later edition lists the player's own maps after its install's, each folder by the same rules.
TEST_F(ScanTest, ThePlayersMapFoldersFollowTheInstallsByTheSameRules)
{
    TempDir documents;
    const std::string own = documents / "StarCraft/Maps";
    for (const char* rel : {"(2)Shipped.scm", "(4)Shipped.scx"})
        file(rel);
    for (const char* rel :
         {"(2)Own.scm", "(4)Own.scx", ".hidden/(2)Hidden.scm", "Download/(2)Downloaded.scm"}) {
        fs::create_directories(fs::path(own + "/" + rel).parent_path());
        std::ofstream(own + "/" + rel) << "map";
    }
    gameFolders.gameFolder = game.path();
    gameFolders.playerFolders = {own, documents / "missing"};
    EXPECT_EQ(scan("All", "2 Player maps"),
              (std::vector<std::string>{maps() + "(2)Shipped.scm", own + "/(2)Own.scm",
                                        own + "/Download/(2)Downloaded.scm"}));
    gameFolders.playerFolders = {};
    EXPECT_EQ(scan("All", "2 Player maps"), under({"(2)Shipped.scm"})) << "the classic game: one folder";
}

TEST_F(ScanTest, HiddenFilesAreListedButHiddenFoldersAreNotEntered)
{
    for (const char* rel : {".hidden.scm", ".secret/in-hidden.scm", "visible/.also-hidden.scx"})
        file(rel);
    EXPECT_THAT(scan("All", "All Maps"),
                UnorderedElementsAreArray(under({".hidden.scm", "visible/.also-hidden.scx"})));
}

TEST_F(ScanTest, LinkedFoldersAreFollowedButEachFolderIsEnteredOnce)
{
    file("real/(2)a.scm");
    file("elsewhere/(2)b.scm");
    fs::create_directory_symlink(maps() + "real", maps() + "alias");
    fs::create_directory_symlink(maps(), maps() + "real/back-to-maps");
    fs::rename(maps() + "elsewhere", game / "elsewhere");
    fs::create_directory_symlink(game / "elsewhere", maps() + "linked");
    auto found = scan("All", "All Maps");
    // The folder reached through two names is listed under whichever the walk met first.
    EXPECT_THAT(found,
                ::testing::AnyOf(UnorderedElementsAreArray(under({"real/(2)a.scm", "linked/(2)b.scm"})),
                                 UnorderedElementsAreArray(under({"alias/(2)a.scm", "linked/(2)b.scm"}))));
}

TEST_F(ScanTest, LinksThatBranchToTheSameFoldersAddNothing)
{
    // Each level links twice to the next: followed blindly, the walk doubles at every level.
    constexpr int kLevels = 16;
    for (int level = 0; level < kLevels; ++level) {
        std::string here = "level" + std::to_string(level);
        file(here + "/(2)map" + std::to_string(level) + ".scm");
        for (const char* link : {"left", "right"})
            if (level + 1 < kLevels)
                fs::create_directory_symlink("../level" + std::to_string(level + 1),
                                             maps() + here + "/" + link);
    }
    auto found = scan("All", "All Maps");
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kLevels));
    std::set<std::string> names;
    for (const std::string& path : found)
        names.insert(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kLevels)) << "each map once";
}

// A chain of folders whose full path is longer than the system's limit for a path, built and removed
// relative to each folder, as no path to its depths can be opened.
class DeepFolders {
public:
    DeepFolders(const std::string& root, const std::string& name, int depth) : m_name(name)
    {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            ::mkdirat(fd, name.c_str(), 0700);
            m_fds.push_back(fd);
            fd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd >= 0)
            m_fds.push_back(fd);
    }
    ~DeepFolders()
    {
        for (std::size_t i = m_fds.size(); i-- > 0;) {
            if (i + 1 < m_fds.size())
                ::unlinkat(m_fds[i], m_name.c_str(), AT_REMOVEDIR);
            ::close(m_fds[i]);
        }
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    bool complete(int depth) const { return m_fds.size() == static_cast<std::size_t>(depth) + 1; }
    // Creates a file in the deepest folder; its name is left for the destructor's caller to remove.
    void addFile(const std::string& file)
    {
        ::close(::openat(m_fds.back(), file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        m_file = file;
    }
    void removeFile() { ::unlinkat(m_fds.back(), m_file.c_str(), 0); }

private:
    std::string m_name;
    std::string m_file;
    std::vector<int> m_fds;
};

TEST_F(ScanTest, PathsLongerThanTheSystemLimitAreListedWhole)
{
    constexpr int kDepth = 24;
    const std::string name(200, 'd');
    fs::create_directories(maps());
    DeepFolders deep(maps(), name, kDepth);
    ASSERT_TRUE(deep.complete(kDepth));
    deep.addFile("(2)deep.scm");

    std::string expected = maps();
    for (int level = 0; level < kDepth; ++level)
        expected += name + "/";
    expected += "(2)deep.scm";
    ASSERT_GT(expected.size(), 4096u);
    EXPECT_EQ(scan("All", "2 Player maps"), std::vector<std::string>{expected});
    deep.removeFile();
}

TEST_F(ScanTest, MissingOrUnreadableFoldersContributeNothing)
{
    registry.ScDir = game / "no-such-game";
    EXPECT_TRUE(scan("All", "All Maps").empty());
    EXPECT_TRUE(dialogs.shown.empty());

    registry.ScDir = game.path();
    file("open/(2)a.scm");
    file("locked/(2)b.scm");
    fs::permissions(maps() + "locked", fs::perms::none);
    bool canStillRead = ::access((maps() + "locked").c_str(), R_OK) == 0; // as root
    auto found = scan("All", "All Maps");
    if (canStillRead)
        EXPECT_EQ(found.size(), 2u);
    else
        EXPECT_EQ(found, under({"open/(2)a.scm"}));
}

TEST_F(ScanTest, NamesThatAreNotUtf8AreKeptByteForByte)
{
    const std::string name = "(2)Caf\xe9\xff.scm";
    file(name);
    EXPECT_EQ(scan("All", "2 Player maps"), under({name.c_str()}));
}

TEST_F(ScanTest, ScanWithoutRecursionStaysInTheFolder)
{
    file("(2)top.scm");
    file("sub/(2)below.scm");
    EXPECT_EQ(procedures.ScanMapFolder(maps(), "*.scm", false), 1);
    EXPECT_EQ(view.maps, under({"(2)top.scm"}));
}

// The game under Wine opens its maps folder whatever the case of its name; the folders below it are the
// user's and walked as they are.
TEST_F(ScanTest, TheMapsFolderIsFoundInAnyCaseAndListedByItsRealName)
{
    struct Case {
        std::vector<std::string> folders;
        std::string listedFrom; // "": nothing is listed
    };
    const Case cases[] = {
        {{"Maps"}, "Maps"},         {{"MAPS"}, "MAPS"}, {{"maps", "Maps"}, "maps"},
        {{"mAPS", "Maps"}, "Maps"}, {{"Map"}, ""},
    };
    for (const Case& c : cases) {
        TempDir other;
        registry.ScDir = other.path();
        for (const std::string& folder : c.folders) {
            fs::create_directories(other / (folder + "/Sub"));
            std::ofstream(other / (folder + "/(2)" + folder + ".scm")) << "map";
            std::ofstream(other / (folder + "/Sub/(2)Below.scm")) << "map";
        }
        const std::string listed = other / c.listedFrom;
        EXPECT_THAT(
            scan("All", "All Maps"),
            UnorderedElementsAreArray(c.listedFrom.empty()
                                          ? std::vector<std::string>{}
                                          : std::vector<std::string>{listed + "/(2)" + c.listedFrom + ".scm",
                                                                     listed + "/Sub/(2)Below.scm"}))
            << c.folders.front();
    }
}

} // namespace
} // namespace zelvane::testing
