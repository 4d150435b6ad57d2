#pragma once

namespace zelvane {

// Makes the application's style the desktop's own, but for the arrow of a menu bar's overflow button, which
// is read from its image files the first time it is drawn. The menu bar reads it as it is made, and the
// first picture Qt reads from a file loads every image-format plugin installed: about 0.45 MB of memory
// at each start, for an arrow shown only when the menus do not fit. Once the application exists and before
// any window is made.
void installProgramStyle();

} // namespace zelvane
