#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvane::x11 {

// Our own connection to the X server named by $DISPLAY (never the UI toolkit's), closed with this object.
class Connection final {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    Display* display() const { return m_display; }
    Window root() const;
    Atom atom(const char* name) const;

private:
    Display* m_display = nullptr;
};

// Other programs' windows may vanish between two requests. While a trap lives, X errors are counted
// instead of ending the program; the previous handler comes back when it ends.
class ErrorTrap final {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // True when any request made since the trap was set failed.
    bool caughtError();
    // True when any request made since the trap was set, or since the last call, failed.
    bool caughtNewError();

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*);
    unsigned long m_errorsBefore;
};

// A window property read whole. Items of format 32 arrive as longs, as Xlib hands them over.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> bytes;
    std::vector<unsigned long> longs;
};

// The property, read in as many requests as its length needs; empty when the window does not have it.
std::optional<Property> readProperty(Display* display, Window window, Atom name);

// The items of a format-32 property of the given type (window lists, atom lists); empty when missing.
std::vector<unsigned long> readLongs(Display* display, Window window, Atom name, Atom type);

} // namespace zelvane::x11
