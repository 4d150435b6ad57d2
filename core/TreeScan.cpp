#include "core/TreeScan.h"

#include "core/MapMask.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zelvane {
namespace {

bool isHidden(const std::string& name)
{
    return !name.empty() && name.front() == '.';
}

// What one folder holds for the scan.
struct Listing {
    FolderMaps maps; // its folder's path is set when handed out: through links, a folder has several
    std::vector<std::string> subfolders;
    std::vector<std::size_t> subfolderNodes; // where each subfolder's opening is recorded
};

// A subfolder once somebody tried to open it: whether it opened, and which real folder it is.
struct Node {
    bool resolved = false;
    bool opened = false;
    FolderId id;
};

// A subfolder still to open, with the folder it is opened from (kept open until its last subfolder is).
struct Pending {
    std::shared_ptr<Folder> parent;
    std::string name;
    std::size_t node = 0;
};

// The folders read so far and those still to read, shared by the threads of one scan.
class Reader final {
public:
    Reader(std::string_view mask, bool recurse) : m_mask(mask), m_recurse(recurse) {}
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the walk's first folder on this thread; its listing can then be taken.
    FolderId readRoot(std::unique_ptr<Folder> root);
    void startHelpers(unsigned count);
    // Wait for what another thread is reading, or read something meanwhile; a failure on any thread is
    // thrown here.
    Node opened(std::size_t node);
    std::unique_ptr<Listing> take(FolderId id);

private:
    template <typename Ready> void waitUntil(std::unique_lock<std::mutex>& lock, Ready ready);
    void readNext(std::unique_lock<std::mutex>& lock);
    void helperLoop();
    void open(Pending item);
    void read(std::unique_ptr<Folder> folder, FolderId id);
    std::unique_ptr<Listing> list(Folder& folder) const;

    const std::string_view m_mask;
    const bool m_recurse;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // A stack: the subfolders of the folder read last are on top, the first of them topmost, so reading
    // runs close to the order in which the files are handed out.
    std::vector<Pending> m_pending;
    std::deque<Node> m_nodes;
    std::set<FolderId> m_claimed;
    std::map<FolderId, std::unique_ptr<Listing>> m_listings;
    std::exception_ptr m_failure;
    bool m_stopping = false;
    std::vector<std::thread> m_helpers;
};

Reader::~Reader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (auto& helper : m_helpers)
        helper.join();
}

FolderId Reader::readRoot(std::unique_ptr<Folder> root)
{
    const FolderId id = root->id();
    {
        std::lock_guard lock(m_mutex);
        m_claimed.insert(id);
    }
    read(std::move(root), id);
    return id;
}

void Reader::startHelpers(unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        try {
            m_helpers.emplace_back([this] { helperLoop(); });
        } catch (const std::system_error&) {
            break; // fewer helpers; the calling thread reads whatever they do not
        }
    }
}

Node Reader::opened(std::size_t node)
{
    std::unique_lock lock(m_mutex);
    waitUntil(lock, [&] { return m_nodes[node].resolved; });
    return m_nodes[node];
}

std::unique_ptr<Listing> Reader::take(FolderId id)
{
    std::unique_lock lock(m_mutex);
    waitUntil(lock, [&] { return m_listings.count(id) != 0; });
    auto found = m_listings.find(id);
    std::unique_ptr<Listing> listing = std::move(found->second);
    m_listings.erase(found);
    return listing;
}

template <typename Ready> void Reader::waitUntil(std::unique_lock<std::mutex>& lock, Ready ready)
{
    while (!ready()) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (!m_pending.empty())
            readNext(lock);
        else
            m_changed.wait(lock);
    }
}

void Reader::readNext(std::unique_lock<std::mutex>& lock)
{
    Pending item = std::move(m_pending.back());
    m_pending.pop_back();
    lock.unlock();
    try {
        open(std::move(item));
    } catch (...) {
        lock.lock();
        if (!m_failure)
            m_failure = std::current_exception();
        m_stopping = true;
        m_changed.notify_all();
        return;
    }
    lock.lock();
}

void Reader::helperLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
        if (m_stopping)
            return;
        readNext(lock);
    }
}

void Reader::open(Pending item)
{
    std::unique_ptr<Folder> folder = item.parent->openSubfolder(item.name);
    item.parent.reset();
    Node node{true, folder != nullptr, folder ? folder->id() : FolderId{}};
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        m_nodes[item.node] = node;
        first = node.opened && m_claimed.insert(node.id).second;
    }
    m_changed.notify_all();
    if (first)
        read(std::move(folder), node.id);
}

void Reader::read(std::unique_ptr<Folder> folder, FolderId id)
{
    std::unique_ptr<Listing> listing = list(*folder);
    const std::shared_ptr<Folder> parent(std::move(folder));
    {
        std::lock_guard lock(m_mutex);
        const std::size_t subfolders = listing->subfolders.size();
        for (std::size_t i = 0; i < subfolders; ++i) {
            listing->subfolderNodes.push_back(m_nodes.size());
            m_nodes.emplace_back();
        }
        for (std::size_t i = subfolders; i-- > 0;)
            m_pending.push_back({parent, listing->subfolders[i], listing->subfolderNodes[i]});
        m_listings.emplace(id, std::move(listing));
    }
    m_changed.notify_all();
}

std::unique_ptr<Listing> Reader::list(Folder& folder) const
{
    // The names are gathered in a buffer of the thread's that grows once, and copied to their exact size:
    // they stay in the map list for as long as it lasts.
    thread_local FolderMaps gathered;
    gathered.clear();
    auto listing = std::make_unique<Listing>();
    folder.list([&](const DirEntry& entry) {
        if (!entry.isFolder && matchesMask(entry.name, m_mask))
            gathered.add(entry.name);
        else if (entry.isFolder && m_recurse && !isHidden(entry.name))
            listing->subfolders.push_back(entry.name);
    });
    listing->maps = gathered.exactCopy();
    return listing;
}

// Hands out the files of `listing` and then of its subfolders; `path` is the folder's path, and the
// buffer its subfolders' paths are made in.
int handOut(Reader& reader, Listing& listing, std::string& path, std::set<FolderId>& entered,
            const std::function<void(FolderMaps&&)>& found)
{
    const std::size_t folderLength = path.size();
    int count = static_cast<int>(listing.maps.size());
    if (count > 0) {
        listing.maps.folder = path;
        found(std::move(listing.maps));
    }
    for (std::size_t i = 0; i < listing.subfolders.size(); ++i) {
        const Node node = reader.opened(listing.subfolderNodes[i]);
        if (!node.opened || !entered.insert(node.id).second)
            continue;
        const std::unique_ptr<Listing> subfolder = reader.take(node.id);
        path.resize(folderLength);
        path += listing.subfolders[i];
        path += '/';
        count += handOut(reader, *subfolder, path, entered, found);
    }
    path.resize(folderLength);
    return count;
}

} // namespace

int scanTree(std::unique_ptr<Folder> root, const std::string& rootPath, std::string_view mask, bool recurse,
             const std::function<void(FolderMaps&& maps)>& found, unsigned helpers)
{
    Reader reader(mask, recurse);
    const FolderId rootId = reader.readRoot(std::move(root));
    std::unique_ptr<Listing> listing = reader.take(rootId);
    if (!listing->subfolders.empty())
        reader.startHelpers(helpers);
    std::set<FolderId> entered{rootId};
    std::string path = rootPath;
    return handOut(reader, *listing, path, entered, found);
}

unsigned scanHelpers()
{
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 0 : std::min(processors - 1, 3U);
}

} // namespace zelvane
