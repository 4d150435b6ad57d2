#include "core/TreeScan.h"
#include "core/MapMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::testing {
namespace {

// Folders in memory. An entry names a file (folder -1) or a folder by index; several entries may name the
// same folder, as links do, also one above them.
struct Tree {
    struct Entry {
        std::string name;
        int folder = -1;
    };
    struct Node {
        std::vector<Entry> entries;
        bool opens = true;
        bool listFails = false;
    };
    std::vector<Node> nodes;
};

class TreeFolder final : public Folder {
public:
    TreeFolder(const Tree& tree, int index) : m_tree(tree), m_index(index) {}
    FolderId id() const override { return {7, static_cast<unsigned long long>(m_index)}; }
    bool list(const std::function<void(const DirEntry&)>& visit) override
    {
        if (m_tree.nodes[m_index].listFails)
            throw std::runtime_error("cannot read folder " + std::to_string(m_index));
        for (const auto& entry : m_tree.nodes[m_index].entries)
            visit({entry.name, entry.folder >= 0});
        return true;
    }
    std::unique_ptr<Folder> openSubfolder(const std::string& name) override
    {
        for (const auto& entry : m_tree.nodes[m_index].entries)
            if (entry.name == name && entry.folder >= 0 && m_tree.nodes[entry.folder].opens)
                return std::make_unique<TreeFolder>(m_tree, entry.folder);
        return nullptr;
    }

private:
    const Tree& m_tree;
    int m_index;
};

// Several hundred folders with files that match and files that do not, hidden folders, folders that do
// not open, and links to folders anywhere, loops included.
Tree makeTree(int folders, unsigned seed)
{
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Tree tree;
    tree.nodes.resize(static_cast<std::size_t>(folders));
    for (int i = 1; i < folders; ++i) {
        const int parent = below(i);
        const char* prefix = below(12) == 0 ? ".h" : "d";
        tree.nodes[parent].entries.push_back({prefix + std::to_string(i), i});
        tree.nodes[i].opens = below(20) != 0;
    }
    for (int i = 0; i < folders; ++i) {
        auto& entries = tree.nodes[i].entries;
        for (int k = below(6); k-- > 0;)
            entries.push_back({"(2)m" + std::to_string(i) + "_" + std::to_string(k) + ".scm"});
        entries.push_back({"notes" + std::to_string(i) + ".txt"});
        if (below(3) == 0)
            entries.push_back({"link" + std::to_string(i), below(folders)});
        std::shuffle(entries.begin(), entries.end(), random);
    }
    return tree;
}

// The walk on one thread, folder by folder, as a reference for the order.
void walk(const Tree& tree, int index, const std::string& path, std::set<int>& entered,
          std::vector<std::string>& found)
{
    for (const auto& entry : tree.nodes[index].entries)
        if (entry.folder < 0 && matchesMask(entry.name, "*.scm"))
            found.push_back(path + entry.name);
    for (const auto& entry : tree.nodes[index].entries)
        if (entry.folder >= 0 && entry.name.front() != '.' && tree.nodes[entry.folder].opens &&
            entered.insert(entry.folder).second)
            walk(tree, entry.folder, path + entry.name + "/", entered, found);
}

// The scan's receiver: every path, in the order handed out.
std::function<void(FolderMaps&&)> collectInto(std::vector<std::string>& found)
{
    return [&found](FolderMaps&& maps) {
        EXPECT_GT(maps.size(), 0u) << "no folder without maps is handed out";
        for (std::size_t i = 0; i < maps.size(); ++i)
            found.push_back(maps.path(i));
    };
}

std::vector<std::string> scan(const Tree& tree, unsigned helpers)
{
    std::vector<std::string> found;
    const int count =
        scanTree(std::make_unique<TreeFolder>(tree, 0), "/maps/", "*.scm", true, collectInto(found), helpers);
    EXPECT_EQ(count, static_cast<int>(found.size()));
    return found;
}

TEST(TreeScan, HandsOutTheFilesInTheOrderOfAOneThreadWalkWhateverTheHelpers)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const Tree tree = makeTree(400, seed);
        std::vector<std::string> expected;
        std::set<int> entered{0};
        walk(tree, 0, "/maps/", entered, expected);
        ASSERT_GT(expected.size(), 200u);
        for (unsigned helpers : {0U, 1U, 3U})
            for (int run = 0; run < 5; ++run)
                ASSERT_EQ(scan(tree, helpers), expected) << "seed " << seed << ", " << helpers << " helpers";
    }
}

TEST(TreeScan, WithoutRecursionOnlyTheFirstFoldersFiles)
{
    Tree tree;
    tree.nodes.resize(2);
    tree.nodes[0].entries = {{"sub", 1}, {"(2)top.scm"}};
    tree.nodes[1].entries = {{"(2)below.scm"}};
    std::vector<std::string> found;
    scanTree(std::make_unique<TreeFolder>(tree, 0), "/maps/", "*.scm", false, collectInto(found), 3);
    EXPECT_EQ(found, std::vector<std::string>{"/maps/(2)top.scm"});
}

TEST(TreeScan, AFailureOnAnyThreadReachesTheCaller)
{
    struct Case {
        const char* name;
        unsigned helpers;
        bool listFails;   // no folder below the first can be read
        int throwAtFound; // the receiver of the files fails at this folder (or -1)
    };
    const Case cases[] = {
        {"unreadable folder, one thread", 0, true, -1},
        {"unreadable folder, helpers", 3, true, -1},
        {"receiver fails, helpers", 3, false, 5},
    };
    for (const Case& c : cases) {
        Tree tree = makeTree(400, 11);
        for (std::size_t i = 1; c.listFails && i < tree.nodes.size(); ++i)
            tree.nodes[i].listFails = true;
        int calls = 0;
        EXPECT_THROW(scanTree(
                         std::make_unique<TreeFolder>(tree, 0), "/maps/", "*.scm", true,
                         [&](FolderMaps&&) {
                             if (++calls == c.throwAtFound)
                                 throw std::runtime_error("full");
                         },
                         c.helpers),
                     std::runtime_error)
            << c.name;
    }
}

} // namespace
} // namespace zelvane::testing
