#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace zelvane::x11 {
namespace {

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    std::vector<Window> result(children, children + count);
    XFree(children);
    return result;
}

bool hasProperty(Display* display, Window window, Atom name)
{
    return readProperty(display, window, name).has_value();
}

// A reparenting window manager puts the client inside frames of its own; the client is the window that
// carries WM_STATE.
Window clientWithin(Display* display, Window window, Atom wmState)
{
    if (hasProperty(display, window, wmState))
        return window;
    for (Window child : childrenOf(display, window)) {
        if (Window client = clientWithin(display, child, wmState))
            return client;
    }
    return None;
}

bool isOverrideRedirect(Display* display, Window window)
{
    XWindowAttributes attributes;
    return !XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect;
}

std::vector<Window> windowsFromTree(const Connection& connection)
{
    std::vector<Window> children = childrenOf(connection.display(), connection.root());
    std::reverse(children.begin(), children.end());
    std::vector<Window> clients;
    const Atom wmState = connection.atom("WM_STATE");
    for (Window child : children) {
        if (Window client = clientWithin(connection.display(), child, wmState))
            clients.push_back(client);
    }
    if (!clients.empty())
        return clients;
    std::erase_if(children, [&](Window w) { return isOverrideRedirect(connection.display(), w); });
    return children;
}

std::string latin1ToUtf8(const std::vector<unsigned char>& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string compoundTextToUtf8(Display* display, const Property& property)
{
    XTextProperty text{const_cast<unsigned char*>(property.bytes.data()), property.type, property.format,
                       property.bytes.size()};
    char** list = nullptr;
    int count = 0;
    std::string result;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i)
            result += list[i];
        XFreeStringList(list);
    }
    return result;
}

std::string textOf(const Connection& connection, const Property& property)
{
    if (property.format != 8)
        return {};
    if (property.type == XA_STRING)
        return latin1ToUtf8(property.bytes);
    if (property.type == connection.atom("COMPOUND_TEXT"))
        return compoundTextToUtf8(connection.display(), property);
    return std::string(property.bytes.begin(), property.bytes.end());
}

} // namespace

std::vector<Window> topLevelWindows(const Connection& connection)
{
    std::vector<unsigned long> stacking = readLongs(connection.display(), connection.root(),
                                                    connection.atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (stacking.empty() || !windowManagerSupports(connection, "_NET_CLIENT_LIST_STACKING"))
        return windowsFromTree(connection);
    return std::vector<Window>(stacking.rbegin(), stacking.rend());
}

std::vector<Window> titledChildren(const Connection& connection, Window window)
{
    std::vector<Window> children = childrenOf(connection.display(), window);
    std::reverse(children.begin(), children.end());
    std::erase_if(children, [&](Window child) { return windowTitle(connection, child).empty(); });
    return children;
}

std::string windowTitle(const Connection& connection, Window window)
{
    auto netName = readProperty(connection.display(), window, connection.atom("_NET_WM_NAME"));
    if (netName && netName->type == connection.atom("UTF8_STRING") && netName->format == 8)
        return std::string(netName->bytes.begin(), netName->bytes.end());
    auto name = readProperty(connection.display(), window, XA_WM_NAME);
    return name ? textOf(connection, *name) : std::string();
}

bool windowManagerSupports(const Connection& connection, const char* hint)
{
    Display* display = connection.display();
    const Atom check = connection.atom("_NET_SUPPORTING_WM_CHECK");
    std::vector<unsigned long> onRoot = readLongs(display, connection.root(), check, XA_WINDOW);
    // A window manager that has gone leaves its properties behind; its check window goes with it.
    if (onRoot.size() != 1 || readLongs(display, onRoot[0], check, XA_WINDOW) != onRoot)
        return false;
    std::vector<unsigned long> supported =
        readLongs(display, connection.root(), connection.atom("_NET_SUPPORTED"), XA_ATOM);
    return std::ranges::find(supported, connection.atom(hint)) != supported.end();
}

} // namespace zelvane::x11
