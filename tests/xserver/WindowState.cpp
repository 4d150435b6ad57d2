#include "xserver/WindowState.h"

#include <X11/Xatom.h>

namespace zelvane::testing {
namespace {

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    std::vector<Window> result(children, children + count);
    XFree(children);
    return result;
}

std::vector<Window> clientList(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> clients;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        clients.assign(ids, ids + items);
    }
    XFree(data);
    return clients;
}

// The windows carrying WM_STATE below `window`, not looking inside them.
void collectManaged(Display* display, Window window, std::vector<Window>& clients)
{
    for (Window child : childrenOf(display, window)) {
        if (wmState(display, child) >= 0)
            clients.push_back(child);
        else
            collectManaged(display, child, clients);
    }
}

} // namespace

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

std::vector<Window> clientWindows(Display* display)
{
    std::vector<Window> clients = clientList(display);
    if (clients.empty())
        collectManaged(display, DefaultRootWindow(display), clients);
    return clients.empty() ? childrenOf(display, DefaultRootWindow(display)) : clients;
}

} // namespace zelvane::testing
