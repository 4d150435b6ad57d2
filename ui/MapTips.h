#pragma once

#include "core/MapDetails.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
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

    // The tip for the map at `path` when it is known and its file unchanged; else nothing, and the map is
    // read unless it is being read already or is not a readable file.
    const Tip* tipFor(const std::string& path);
    // The plain text of the tip already read for `path`, without looking at the file; empty otherwise.
    QString knownText(const std::string& path) const;
    // Whether the map at `path` is being read, `ready` to follow.
    bool isReading(const std::string& path) const { return m_reading.count(path) > 0; }

signals:
    // The map at `path` has been read (or could not be): tipFor says what it has.
    void ready(const std::string& path);

private:
    struct Stamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::optional<Tip> tip;
    };
    struct Request {
        std::string path, folder;
        Stamp stamp;
    };

    void request(Request request);
    void work();
    void deliver(const Request& request, std::optional<Tip> tip);

    Archives& m_archives;
    MapDetailsReader m_reader; // on the reading thread only
    std::function<std::string()> m_gameFolder;
    std::string m_folderOfEntries;
    std::unordered_map<std::string, Entry> m_entries;
    std::set<std::string> m_reading;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Request> m_queue; // newest first
    bool m_stopping = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace zelvane
