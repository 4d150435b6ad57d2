// A window for the tests to type into. It prints "ready <window id>" once it exists, then one line
// "key <keysym> <state>" for every key pressed while it has the focus.
//
//   x11_key_witness TITLE [--iconic] [--unmapped] [--latin1-only] [--takes-focus-back N] [--takes-focus-at
//   N[+MICROSECONDS]]
//
// --iconic asks the window manager to start it minimised, --unmapped never maps it, and --latin1-only
// names it through WM_NAME alone, as STRING (Latin-1), the way old programs do. --takes-focus-back N
// answers pings, and the first N times a ping finds it without the focus it takes the focus back first,
// as a program does that acts late on a focus change (a Wine window on a busy machine). --takes-focus-at N
// takes the focus as soon as the server has had the N-th key event from any keyboard (press or release),
// or that many microseconds later, as a window that pops up, or a player's click, does at a moment nobody
// chose.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string title;
    bool iconic = false;
    bool unmapped = false;
    bool latin1Only = false;
    int takesFocusBack = -1; // no pings answered
    int takesFocusAt = 0;    // never
    int takesFocusAfter = 0; // microseconds after that key event
};

Options parse(int argc, char** argv)
{
    Options options;
    options.title = argc > 1 ? argv[1] : "";
    for (int i = 2; i < argc; ++i) {
        options.iconic |= std::strcmp(argv[i], "--iconic") == 0;
        options.unmapped |= std::strcmp(argv[i], "--unmapped") == 0;
        options.latin1Only |= std::strcmp(argv[i], "--latin1-only") == 0;
        if (std::strcmp(argv[i], "--takes-focus-back") == 0 && i + 1 < argc)
            options.takesFocusBack = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--takes-focus-at") == 0 && i + 1 < argc) {
            char* after = nullptr;
            options.takesFocusAt = static_cast<int>(std::strtol(argv[++i], &after, 10));
            options.takesFocusAfter = *after == '+' ? std::atoi(after + 1) : 0;
        }
    }
    return options;
}

// Only two-byte UTF-8 sequences below U+0100 appear in the tests' titles.
std::string utf8ToLatin1(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size())
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        else
            out += static_cast<char>(c);
    }
    return out;
}

void setTitle(Display* display, Window window, const Options& options)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(options.title.data());
    const int length = static_cast<int>(options.title.size());
    if (options.latin1Only) {
        const std::string latin1 = utf8ToLatin1(options.title);
        XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()),
                        static_cast<int>(latin1.size()));
        return;
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
}

void setHints(Display* display, Window window, bool iconic)
{
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = iconic ? IconicState : NormalState;
    XSetWMHints(display, window, &hints);
}

void report(XKeyEvent& event)
{
    char text[32];
    KeySym keysym = NoSymbol;
    XLookupString(&event, text, sizeof text, &keysym, nullptr);
    const char* name = XKeysymToString(keysym);
    std::printf("key %s %x\n", name ? name : "NoSymbol", event.state);
    std::fflush(stdout);
}

void announce(Window window)
{
    std::printf("ready 0x%lx\n", window);
    std::fflush(stdout);
}

bool isPing(Display* display, const XEvent& event)
{
    return event.type == ClientMessage &&
           event.xclient.message_type == XInternAtom(display, "WM_PROTOCOLS", False) &&
           static_cast<Atom>(event.xclient.data.l[0]) == XInternAtom(display, "_NET_WM_PING", False);
}

void answerPing(Display* display, Window window, XEvent event, int& takesFocusBack)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (takesFocusBack > 0 && focus != window) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        --takesFocusBack;
    }
    event.xclient.window = DefaultRootWindow(display);
    XSendEvent(display, event.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &event);
    XFlush(display);
}

// Raw events come to the root window only, from every device, before any window or grab sees them; the
// XI opcode, 0 when the server has no XInput 2.
int watchKeyEvents(Display* display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return 0;
    unsigned char bits[(XI_LASTEVENT >> 3) + 1] = {};
    for (int type : {XI_RawKeyPress, XI_RawKeyRelease})
        bits[type >> 3] |= static_cast<unsigned char>(1 << (type & 7));
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    return opcode;
}

// A key event counts once: as its own device's, not again as the master keyboard's.
bool isKeyEvent(Display* display, XEvent& event, int opcode)
{
    if (opcode == 0 || event.type != GenericEvent || event.xcookie.extension != opcode ||
        !XGetEventData(display, &event.xcookie))
        return false;
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    const bool own = raw->deviceid == raw->sourceid;
    XFreeEventData(display, &event.xcookie);
    return own;
}

// Waits without giving up the processor, which a sleep this short would not come back from in time.
void spin(int microseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

void run(Display* display, Window window, bool waitForMap, const Options& options)
{
    int takesFocusBack = options.takesFocusBack;
    const int takesFocusAt = options.takesFocusAt;
    const int opcode = takesFocusAt > 0 ? watchKeyEvents(display) : 0;
    int keyEvents = 0;
    if (!waitForMap)
        announce(window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && waitForMap) {
            announce(window);
            waitForMap = false;
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        } else if (event.type == KeyPress) {
            report(event.xkey);
        } else if (isPing(display, event)) {
            answerPing(display, window, event, takesFocusBack);
        } else if (isKeyEvent(display, event, opcode) && ++keyEvents == takesFocusAt) {
            spin(options.takesFocusAfter);
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            XFlush(display);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
    setTitle(display, window, options);
    setHints(display, window, options.iconic);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    if (options.takesFocusBack >= 0) {
        Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        XSetWMProtocols(display, window, &ping, 1);
    }
    const bool mapped = !options.unmapped;
    if (mapped)
        XMapWindow(display, window);
    XSync(display, False);
    run(display, window, mapped && !options.iconic, options);
}
