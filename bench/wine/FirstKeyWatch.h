/*
 * Catches the moment a raw key press first reaches a private X connection once the caller has
 * armed it. A background thread selects the presses on the root window and stamps them as it reads
 * them; those before arm() are dropped. Callers wait for ready(), call arm(), cause the keys and
 * then ask first(), which stays empty until one arrives.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <poll.h>

namespace zelvane::testing {

// The time of the first key event the server hands out after arm(), on a connection of its own.
class FirstKeyWatch final {
public:
    FirstKeyWatch() : m_thread([this] { run(); }) {}
    ~FirstKeyWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FirstKeyWatch(const FirstKeyWatch&) = delete;
    FirstKeyWatch& operator=(const FirstKeyWatch&) = delete;

    bool ready() const { return m_ready; }
    void arm()
    {
        std::lock_guard lock(m_mutex);
        m_first.reset();
        m_armed = true;
    }
    std::optional<std::chrono::steady_clock::time_point> first()
    {
        std::lock_guard lock(m_mutex);
        return m_first;
    }

private:
    void run()
    {
        Display* display = XOpenDisplay(nullptr);
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 0;
        if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success) {
            // Set on failure too, so that a caller waiting for readiness goes on; first() then
            // stays empty.
            m_ready = true;
            return;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
        // The server has the selection before readiness is announced, so a key sent right
        // afterwards is not missed.
        XSync(display, False);
        m_ready = true;
        while (!m_stop) {
            while (XPending(display) > 0) {
                XEvent next;
                XNextEvent(display, &next);
                if (next.type == GenericEvent && next.xcookie.extension == opcode &&
                    next.xcookie.evtype == XI_RawKeyPress)
                    seen();
            }
            // The queue is emptied first because events Xlib has already read would not wake poll;
            // the 5 ms limit lets the loop notice m_stop.
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            ::poll(&connection, 1, 5);
        }
        XCloseDisplay(display);
    }

    void seen()
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        if (m_armed && !m_first)
            m_first = now;
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::mutex m_mutex;
    bool m_armed = false;
    std::optional<std::chrono::steady_clock::time_point> m_first;
    // Declared last: the thread starts during construction and uses the members above.
    std::thread m_thread;
};

} // namespace zelvane::testing
