#pragma once

#include <X11/Xlib.h>

namespace zelvane::x11 {

// While it lives, the X server serves this connection alone: no other program can move the focus or
// close a window in between, yet the server still reads its input devices. An XTEST key event is handed
// to the window with the focus while its request is served (the server's XTEST device sends its events
// on at once), so a focus check and the keys after it, inside one grab, are one step for the server.
// Nothing may wait on another program while it lives (a ping, a pause for the receiver): that program's
// requests wait for the grab to end, and so would its answer.
class ServerGrab final {
public:
    explicit ServerGrab(Display* display) : m_display(display) { XGrabServer(m_display); }
    ~ServerGrab()
    {
        XUngrabServer(m_display);
        XFlush(m_display);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    Display* m_display;
};

} // namespace zelvane::x11
