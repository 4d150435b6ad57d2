#pragma once

#include "core/FolderMaps.h"

#include <chrono>
#include <functional>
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

// A small notice of the program's own, above its windows, that never takes the focus: what the player
// learns about a report that waits for the game's window or was not typed.
class ReportNotice {
public:
    enum class Wait { Focused, Cancelled, TimedOut };

    ReportNotice() = default;
    virtual ~ReportNotice() = default;
    ReportNotice(const ReportNotice&) = delete;
    ReportNotice& operator=(const ReportNotice&) = delete;

    // Returns once the window system has taken down the program's boxes that have just closed, so that a
    // window manager acts on their going before on what comes next.
    virtual void settle() = 0;
    // Shows `text` with a Cancel button (and writes it to standard error) and asks `focused` every few
    // milliseconds, with the program's other windows kept from taking input meanwhile; returns when it
    // says yes, on Cancel, or after `limit`.
    virtual Wait waitForFocus(const std::string& text, const std::function<bool()>& focused,
                              std::chrono::seconds limit) = 0;
    // Shows `text` without a button for a few seconds, and writes it to standard error.
    virtual void tell(const std::string& text) = 0;
};

} // namespace zelvane
