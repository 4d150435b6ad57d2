#pragma once

namespace zelvane {

// Lets assistive technology see the map list as the list box it is, a list of list items, and not as the
// one-column table it is built on for speed (a screen reader would say "table, row 3, column 1"). Installs
// the interfaces once for the application; each later call does nothing.
void installMapListAccessibility();

} // namespace zelvane
