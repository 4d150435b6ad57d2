#pragma once

#include "core/FolderMaps.h"

#include <string>

namespace zelvane {

// The main window's player filter, as the map operations see it.
class PlayerFilter {
public:
    PlayerFilter() = default;
    virtual ~PlayerFilter() = default;
    PlayerFilter(const PlayerFilter&) = delete;
    PlayerFilter& operator=(const PlayerFilter&) = delete;

    // The filter's text as shown.
    virtual std::string playerFilterText() const = 0;
    // Sets the filter to its first item without raising its change event.
    virtual void resetPlayerFilter() = 0;
};

// The main window's map list: full paths of map files, at most one selected.
class MapList {
public:
    MapList() = default;
    virtual ~MapList() = default;
    MapList(const MapList&) = delete;
    MapList& operator=(const MapList&) = delete;

    // Removes every entry; nothing stays selected.
    virtual void clearMaps() = 0;
    // Appends the maps of one folder at the end, in their order; the list may keep their buffers.
    virtual void appendMaps(FolderMaps&& maps) = 0;
    // The number of entries.
    virtual int mapCount() const = 0;
    // The entry at `index` (0 <= index < mapCount()).
    virtual std::string mapAt(int index) const = 0;
    // The selected entry's index, or -1.
    virtual int selectedMap() const = 0;
    // Selects the entry at `index` and scrolls it into view.
    virtual void selectMap(int index) = 0;
};

// The main window's open-file dialog. It keeps its file name between uses: a preset, then the path
// confirmed last; a cancel leaves it.
class ExecutableDialog {
public:
    ExecutableDialog() = default;
    virtual ~ExecutableDialog() = default;
    ExecutableDialog(const ExecutableDialog&) = delete;
    ExecutableDialog& operator=(const ExecutableDialog&) = delete;

    // Runs the dialog modally; whether it was confirmed is not needed.
    virtual void runExecutableDialog() = 0;
    // The dialog's current file name.
    virtual std::string executableDialogFileName() const = 0;
};

} // namespace zelvane
