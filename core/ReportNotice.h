#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace zelvane {

// A small notice of the program's own, above its windows, that never takes the focus: what the player
// learns about a report that waits for the game's window or was not typed.
class ReportNotice {
public:
    enum class Wait { Focused, Cancelled, TimedOut };

    ReportNotice() = default;
    virtual ~ReportNotice() = default;
    ReportNotice(const ReportNotice&) = delete;
    ReportNotice& operator=(const ReportNotice&) = delete;

    // Returns once the window system has taken down the program's boxes that have just closed, so that a
    // window manager acts on their going before on what comes next.
    virtual void settle() = 0;
    // Shows `text` with a Cancel button (and writes it to standard error) and asks `focused` every few
    // milliseconds, with the program's other windows kept from taking input meanwhile; returns when it
    // says yes, on Cancel, or after `limit`.
    virtual Wait waitForFocus(const std::string& text, const std::function<bool()>& focused,
                              std::chrono::seconds limit) = 0;
    // Shows `text` without a button for a few seconds, and writes it to standard error.
    virtual void tell(const std::string& text) = 0;
};

} // namespace zelvane
