#pragma once

// The commands of zelvane-bench, one a process so that whole-process tools (hyperfine, time) measure them.

namespace zelvane::bench {

// scan DIR MASK: the program's own scan of DIR into an in-memory list; prints the number of entries.
int scanCommand(const char* folder, const char* mask);
// type TITLE TEXT: types TEXT and Enter into the window titled TITLE through the program's key layer;
// 2 when there is no such window.
int typeCommand(const char* title, const char* text);
// until-mapped COMMAND...: runs COMMAND and ends it as soon as it maps a top-level window on $DISPLAY
// (which must have no window manager), printing the milliseconds from its spawn to the map; 1 when it
// ends first or has mapped nothing within a minute.
int untilMappedCommand(char** command);

} // namespace zelvane::bench
