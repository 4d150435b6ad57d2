#include "xserver/PlayerKeyboard.h"

#include <X11/extensions/XTest.h>

#include <string_view>

namespace zelvane::testing {

PlayerKeyboard::PlayerKeyboard(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
{
    if (!m_display)
        return;
    int count = 0;
    XDeviceInfo* devices = XListInputDevices(m_display, &count);
    for (int i = 0; i < count && !m_device; ++i) {
        // The slave keyboards; XTEST's own carries "XTEST" in its name.
        const std::string_view name = devices[i].name ? devices[i].name : "";
        if (devices[i].use == IsXExtensionKeyboard && name.find("XTEST") == std::string_view::npos)
            m_device = XOpenDevice(m_display, devices[i].id);
    }
    if (devices)
        XFreeDeviceList(devices);
}

PlayerKeyboard::~PlayerKeyboard()
{
    if (m_device)
        XCloseDevice(m_display, m_device);
    if (m_display)
        XCloseDisplay(m_display);
}

void PlayerKeyboard::set(KeySym keysym, bool down)
{
    if (!m_device)
        return;
    XTestFakeDeviceKeyEvent(m_display, m_device, XKeysymToKeycode(m_display, keysym), down ? True : False,
                            nullptr, 0, CurrentTime);
    XSync(m_display, False);
}

} // namespace zelvane::testing
