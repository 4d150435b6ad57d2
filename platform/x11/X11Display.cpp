#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>

#include <atomic>

namespace zelvane::x11 {
namespace {

std::atomic<unsigned long> g_errorCount{0};

int countError(Display*, XErrorEvent*)
{
    ++g_errorCount;
    return 0;
}

// One request's worth of a property: up to 256 KiB, asked for in 32-bit units.
constexpr long ChunkUnits = 65536;

std::size_t itemBytes(int format)
{
    return format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
}

void appendItems(Property& property, const unsigned char* data, unsigned long items)
{
    if (property.format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        property.longs.insert(property.longs.end(), values, values + items);
    } else {
        property.bytes.insert(property.bytes.end(), data, data + items * itemBytes(property.format));
    }
}

} // namespace

Connection::Connection() : m_display(XOpenDisplay(nullptr)) {}

Connection::~Connection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Window Connection::root() const
{
    return DefaultRootWindow(m_display);
}

Atom Connection::atom(const char* name) const
{
    return XInternAtom(m_display, name, False);
}

ErrorTrap::ErrorTrap(Display* display) : m_display(display)
{
    XSync(m_display, False);
    m_errorsBefore = g_errorCount;
    m_previous = XSetErrorHandler(countError);
}

ErrorTrap::~ErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

bool ErrorTrap::caughtError()
{
    XSync(m_display, False);
    return g_errorCount != m_errorsBefore;
}

bool ErrorTrap::caughtNewError()
{
    const bool caught = caughtError();
    m_errorsBefore = g_errorCount;
    return caught;
}

std::optional<Property> readProperty(Display* display, Window window, Atom name)
{
    Property property;
    long offset = 0;
    unsigned long bytesAfter = 1;
    while (bytesAfter > 0) {
        unsigned char* data = nullptr;
        unsigned long items = 0;
        if (XGetWindowProperty(display, window, name, offset, ChunkUnits, False, AnyPropertyType,
                               &property.type, &property.format, &items, &bytesAfter, &data) != Success)
            return std::nullopt;
        if (property.type == None) {
            XFree(data);
            return std::nullopt;
        }
        appendItems(property, data, items);
        if (items == 0)
            bytesAfter = 0;
        offset += static_cast<long>(items * static_cast<unsigned long>(property.format) / 32);
        XFree(data);
    }
    return property;
}

std::vector<unsigned long> readLongs(Display* display, Window window, Atom name, Atom type)
{
    auto property = readProperty(display, window, name);
    if (!property || property->format != 32 || property->type != type)
        return {};
    return property->longs;
}

} // namespace zelvane::x11
