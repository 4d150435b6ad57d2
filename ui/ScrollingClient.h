#pragma once

class QWidget;

namespace zelvane {

// `client` inside an area that scrolls once the window is made smaller than the client: a window laid out
// at a fixed size can then be kept on a screen smaller than itself (a large scale on a small screen).
// Anywhere from the client's own size up, it shows just the client, with no scroll bars or frame.
QWidget* scrollingWhenSmaller(QWidget* client);

} // namespace zelvane
