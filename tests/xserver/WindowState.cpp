#include "xserver/WindowState.h"

namespace zelvane::testing {

bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

long wmState(Display* display, Window window)
{
    const Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(display, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items > 0)
        state = reinterpret_cast<const long*>(data)[0];
    XFree(data);
    return state;
}

} // namespace zelvane::testing
