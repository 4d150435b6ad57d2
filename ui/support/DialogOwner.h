#pragma once

class QWidget;

namespace zelvane {

// Starts remembering which of the program's windows was active last; call once the application exists.
void rememberActiveWindows();

// The window a box or file dialog opened now belongs to, so that the window manager shows it above that
// window and hands it the input: the open modal dialog, else the active window, else the visible window
// that was active last, else a visible window kept on top, else any visible window; nullptr when none is
// shown.
QWidget* dialogOwner();

// True when a shown window of the program is kept above other windows. A box or file dialog must then be
// kept on top as well: belonging to a window that is not, it would lie beneath that one.
bool windowsKeptOnTop();

} // namespace zelvane
