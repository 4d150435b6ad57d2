#pragma once

#include "xserver/ChildProcess.h"
#include "xserver/XvfbServer.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace zelvane::testing {

// A key press as the witness window saw it: the keysym name and the modifier state.
struct SeenKey {
    std::string keysym;
    unsigned state = 0;
    bool operator==(const SeenKey&) const = default;
};

// A window of another program (x11_key_witness) with a given title that reports the keys it receives.
class WitnessWindow final {
public:
    WitnessWindow(const XvfbServer& server, const std::string& title, std::vector<std::string> flags = {});

    // 0 when the program did not come up.
    Window window() const { return m_window; }
    // The keys pressed up to and including one with keysym `last`, modifier keys left out.
    std::vector<SeenKey> keysUntil(const std::string& last);

private:
    ChildProcess m_process;
    Window m_window = 0;
};

// The keysym names alone.
std::vector<std::string> keysymsOf(const std::vector<SeenKey>& keys);

} // namespace zelvane::testing
