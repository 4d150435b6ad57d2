#pragma once

#include "core/MapDetails.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

namespace zelvane {

// The details of a map that its list shows when the pointer rests on it. A map is read the first time it is
// asked for and again only when its file changes (another modification time or size); a scan reads none.
//
// Maps are read on a thread of their own, so that the list never waits for one (a hostile map holds the
// helper that reads it until its deadline): asking for a map not read yet returns nothing at once, and
// `ready` follows on the interface thread when its details are known. The newest requests go first; older
// ones that nobody looks at any more are let go of.
//
// What has been read is kept within a few megabytes, the maps used most recently first, each picture as the
// compressed PNG it is sent in: a player who points at thousands of maps costs no more than one who points
// at a few dozen.
class MapTips final : public QObject {
    Q_OBJECT
public:
    struct Tip {
        QString text; // plain text, a detail a line: what a screen reader says
        QString html; // the same beside the terrain picture, for the tooltip
    };

    // `gameFolder` says where the game's tilesets are each time a map is asked for.
    MapTips(Archives& archives, const CodePages& codePages, std::function<std::string()> gameFolder);
    ~MapTips() override;
    MapTips(const MapTips&) = delete;
    MapTips& operator=(const MapTips&) = delete;

    // The most that what has been read may take, in bytes.
    static constexpr std::size_t kMemoryBound = 4 * 1024 * 1024;

    // The tip for the map at `path` when it is known and its file unchanged; else nothing, and the map is
    // read unless it is being read already or is not a readable file.
    std::optional<Tip> tipFor(const std::string& path);
    // The plain text of the tip already read for `path`, without looking at the file; empty otherwise.
    QString knownText(const std::string& path) const;
    // Whether the map at `path` is being read, `ready` to follow.
    bool isReading(const std::string& path) const { return m_reading.count(path) > 0; }
    // What the maps' details kept take now, in bytes, as counted against kMemoryBound.
    std::size_t memoryUsed() const { return m_bytes; }

signals:
    // The map at `path` has been read (or could not be): tipFor says what it has.
    void ready(const std::string& path);

private:
    struct Stamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    // A tip as it is kept: its picture still compressed.
    struct Details {
        QString text;
        QString textHtml; // the details' column of the tooltip
        QByteArray png;
        int width = 0, height = 0;
    };
    struct Entry {
        Stamp stamp;
        std::optional<Details> details;
        std::list<std::string>::iterator use;
        std::size_t bytes = 0;
    };
    struct Request {
        std::string path, folder;
        Stamp stamp;
    };

    void request(Request request);
    void work();
    void deliver(const Request& request, std::optional<Details> details);
    void keep(const std::string& path, Entry entry);
    void forget(std::unordered_map<std::string, Entry>::iterator entry);
    void forgetAll();
    static Details detailsOf(const MapDetails& details);
    static Tip tipOf(const Details& details);

    Archives& m_archives;
    MapDetailsReader m_reader; // on the reading thread only
    std::function<std::string()> m_gameFolder;
    std::string m_folderOfEntries;
    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_uses; // the paths of m_entries, the most recently used first
    std::size_t m_bytes = 0;
    std::set<std::string> m_reading;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Request> m_queue; // newest first
    bool m_stopping = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace zelvane
