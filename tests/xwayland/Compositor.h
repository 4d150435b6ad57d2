#pragma once

#include "fakes/TempDir.h"
#include "xserver/ChildProcess.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvane::testing {

// A Wayland compositor started headless for one journey, with Xwayland beside it: a player's desktop of
// today. Programs started with environment() see it as a Wayland session (WAYLAND_DISPLAY and DISPLAY
// set, QT_QPA_PLATFORM not), in a private runtime folder and home.
class Compositor final {
public:
    enum class Kind { Sway, Mutter, Kwin };

    // nullptr when the compositor is missing or did not come up; skipReason() says which.
    static std::unique_ptr<Compositor> start(Kind kind);
    static const std::string& skipReason();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The test's own connection to Xwayland.
    Display* display() const { return m_display; }
    std::vector<std::string> environment() const;
    // The address of the compositor's own session bus; empty where it has none.
    std::string sessionBus() const;
    // The desktop refuses to hand the focus from one program to another: the player's click gives it.
    bool playerMustClick() const { return m_kind == Kind::Sway; }
    // Gives the focus to the window with exactly this title, as the player's click does; false where the
    // test cannot do that on this compositor.
    bool focusAsPlayer(const std::string& title);

private:
    explicit Compositor(Kind kind) : m_kind(kind) {}
    bool startSway();
    bool startMutter();
    bool startKwin();
    bool connect();
    bool swaymsg(const std::string& command) const;
    std::string sessionCommand() const;

    Kind m_kind;
    TempDir m_runtime;
    TempDir m_home;
    std::unique_ptr<ChildProcess> m_server;
    std::string m_wayland;
    std::string m_xDisplay;
    std::string m_xAuthority;
    std::string m_swaySocket;
    Display* m_display = nullptr;
};

} // namespace zelvane::testing
