/*
 * Keeps a rolling log of what may move the keyboard focus on the display. A background thread
 * opens two connections: one creates and ends the recording, the other carries its data. Each
 * recorded piece comes through take() to note(), which decodes the raw protocol bytes into a line
 * of text and stores it under the mutex that print() also takes. Without a display or the
 * extension the log stays empty, yet ready() still turns true.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>

namespace zelvane::testing {

// Who moved the focus: the requests of every client that can (SetInputFocus, activation and take-focus
// messages, mapping and unmapping windows) and those that change the key map, and the focus events the
// server hands out, the last of them kept with their times, through the RECORD extension on connections
// of its own. A report that stops part-way prints them.
class FocusRequestLog final {
public:
    FocusRequestLog() : m_thread([this] { run(); }) {}
    ~FocusRequestLog()
    {
        m_stop = true;
        m_thread.join();
    }
    FocusRequestLog(const FocusRequestLog&) = delete;
    FocusRequestLog& operator=(const FocusRequestLog&) = delete;

    bool ready() const { return m_ready; }

    // The last entries, oldest first, on standard error; `names` says whose client bases are whose.
    void print(const std::string& names)
    {
        std::lock_guard lock(m_mutex);
        std::fprintf(stderr, "    the last requests and focus events (%s):\n", names.c_str());
        for (const std::string& entry : m_entries)
            std::fprintf(stderr, "      %s\n", entry.c_str());
    }

private:
    static constexpr std::size_t Kept = 60;

    void run()
    {
        Display* control = XOpenDisplay(nullptr);
        Display* data = XOpenDisplay(nullptr);
        int major = 0;
        int minor = 0;
        if (!control || !data || !XRecordQueryVersion(control, &major, &minor)) {
            std::fprintf(stderr, "no RECORD extension: who moves the focus is not logged\n");
            m_ready = true;
            return;
        }
        XRecordRange* ranges[5];
        const unsigned char requests[] = {X_MapWindow, X_UnmapWindow, X_SendEvent, X_SetInputFocus,
                                          X_ChangeKeyboardMapping};
        // The opcodes are not all adjacent, so each gets a range of one, first equal to last; a
        // single range over them would record unrelated requests.
        for (int i = 0; i < 5; ++i) {
            ranges[i] = XRecordAllocRange();
            ranges[i]->core_requests.first = ranges[i]->core_requests.last = requests[i];
        }
        // A range can select requests and events together, so the fifth carries the focus events
        // beside the key map request.
        ranges[4]->delivered_events.first = FocusIn;
        ranges[4]->delivered_events.last = FocusOut;
        XRecordClientSpec clients = XRecordAllClients;
        const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, 5);
        for (XRecordRange* range : ranges)
            XFree(range);
        // The server handles the two connections independently: the context must exist there
        // before the data connection enables it.
        XSync(control, False);
        if (!context || !XRecordEnableContextAsync(data, context, &FocusRequestLog::take,
                                                   reinterpret_cast<XPointer>(this))) {
            std::fprintf(stderr, "RECORD refused: who moves the focus is not logged\n");
            m_ready = true;
            return;
        }
        m_ready = true;
        while (!m_stop) {
            // Hands over what has arrived without blocking; poll then sleeps for at most 5 ms, so
            // that a stop is soon noticed.
            XRecordProcessReplies(data);
            pollfd connection{ConnectionNumber(data), POLLIN, 0};
            ::poll(&connection, 1, 5);
        }
        XRecordDisableContext(control, context);
        XRecordFreeContext(control, context);
        XSync(control, False);
        XCloseDisplay(data);
        XCloseDisplay(control);
    }

    static unsigned long word(const unsigned char* at)
    {
        // Copied, because the bytes need not be aligned for a direct read, and only four of them,
        // because unsigned long may hold eight.
        std::uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    static void take(XPointer self, XRecordInterceptData* data)
    {
        static_cast<FocusRequestLog*>(static_cast<void*>(self))->note(*data);
        // The callback must free each piece it is given, including the kinds note() ignores.
        XRecordFreeData(data);
    }

    void note(const XRecordInterceptData& data)
    {
        if (data.category != XRecordFromClient && data.category != XRecordFromServer)
            return;
        // Offsets follow the core protocol: a focus event has its detail in byte 1, its window at
        // 4 and its mode at 8. SendEvent holds a whole event from byte 12, so a ClientMessage's
        // window is at 12 + 4 = 16 and its atom at 12 + 8 = 20. In ChangeKeyboardMapping byte 4 is
        // the first keycode changed.
        const unsigned char* bytes = data.data;
        char text[160];
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        // The resource base of the client that sent the request or, for an event, received it.
        const unsigned long client = data.id_base;
        if (data.category == XRecordFromServer)
            std::snprintf(text, sizeof text, "%9.1f ms  %s on 0x%lx (detail %u, mode %u), to client 0x%lx",
                          ms, bytes[0] == FocusIn ? "FocusIn " : "FocusOut", word(bytes + 4), bytes[1],
                          bytes[8], client);
        else if (bytes[0] == X_SetInputFocus)
            std::snprintf(text, sizeof text, "%9.1f ms  client 0x%lx: SetInputFocus 0x%lx", ms, client,
                          word(bytes + 4));
        else if (bytes[0] == X_SendEvent && bytes[12] == ClientMessage)
            std::snprintf(text, sizeof text, "%9.1f ms  client 0x%lx: ClientMessage atom %lu to 0x%lx", ms,
                          client, word(bytes + 12 + 8), word(bytes + 12 + 4));
        else if (bytes[0] == X_MapWindow || bytes[0] == X_UnmapWindow)
            std::snprintf(text, sizeof text, "%9.1f ms  client 0x%lx: %s 0x%lx", ms, client,
                          bytes[0] == X_MapWindow ? "MapWindow" : "UnmapWindow", word(bytes + 4));
        else if (bytes[0] == X_ChangeKeyboardMapping)
            std::snprintf(text, sizeof text, "%9.1f ms  client 0x%lx: ChangeKeyboardMapping of %u", ms,
                          client, bytes[4]);
        else
            return;
        std::lock_guard lock(m_mutex);
        // With 60 kept, the 61st entry pushes out the first.
        m_entries.emplace_back(text);
        if (m_entries.size() > Kept)
            m_entries.pop_front();
    }

    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    std::mutex m_mutex;
    std::deque<std::string> m_entries;
    // Declared last, so that the start time, flags, mutex and entries exist before the thread uses
    // them.
    std::thread m_thread;
};

} // namespace zelvane::testing
