#include "PointerWatch.h"

#include <X11/extensions/XInput2.h>

namespace zelvane::testing {

PointerWatch::PointerWatch(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!m_display || !XQueryExtension(m_display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(m_display, &major, &minor) != Success)
        return;
    // Raw events come to the root window only, from every device, whoever holds a grab.
    unsigned char bits[(XI_LASTEVENT >> 3) + 1] = {};
    for (int type : {XI_RawMotion, XI_RawButtonPress, XI_RawButtonRelease})
        bits[type >> 3] |= static_cast<unsigned char>(1 << (type & 7));
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XSync(m_display, False);
    m_opcode = opcode;
}

PointerWatch::~PointerWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

int PointerWatch::events()
{
    if (!m_display)
        return 0;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == GenericEvent && event.xcookie.extension == m_opcode)
            ++m_events;
    }
    return m_events;
}

} // namespace zelvane::testing
