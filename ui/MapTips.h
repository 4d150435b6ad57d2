#pragma once

#include "core/MapDetails.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace zelvane {

// The details of a map that its list shows when the pointer rests on it. A map is read the first time it is
// asked for and again only when its file changes (another modification time or size); a scan reads none.
class MapTips final {
public:
    struct Tip {
        QString text; // plain text, a detail a line: what a screen reader says
        QString html; // the same beside the terrain picture, for the tooltip
    };

    // `gameFolder` says where the game's tilesets are each time a map is read.
    MapTips(Archives& archives, std::function<std::string()> gameFolder);

    // The tip for the map at `path`, read now unless known; nothing when its contents cannot be read.
    const Tip* tipFor(const std::string& path);
    // The plain text of the tip already read for `path`, without looking at the file; empty otherwise.
    QString knownText(const std::string& path) const;

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::optional<Tip> tip;
    };

    std::optional<Tip> readTip(const std::string& path);

    MapDetailsReader m_reader;
    std::function<std::string()> m_gameFolder;
    std::string m_folderOfEntries;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zelvane
