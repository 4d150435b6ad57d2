#include "Compositor.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

// A compositor and its Xwayland take a while on a busy machine.
constexpr auto kStartWait = 60s;
// sway refuses to run as root: it runs as this unprivileged user.
constexpr uid_t kSwayUser = 65534;

std::string g_skipReason;

template <typename Done> bool waitFor(Done done, std::chrono::milliseconds patience)
{
    for (auto deadline = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        if (done())
            return true;
    }
    return done();
}

std::string firstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The first entry of `folder` whose name begins with `prefix`; empty when none does.
std::string entryStarting(const std::string& folder, const std::string& prefix)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(prefix))
            return entry.path().string();
    }
    return {};
}

bool fail(const std::string& why)
{
    g_skipReason = why;
    return false;
}

} // namespace

const std::string& Compositor::skipReason()
{
    return g_skipReason;
}

std::unique_ptr<Compositor> Compositor::start(Kind kind)
{
    std::unique_ptr<Compositor> compositor(new Compositor(kind));
    bool started = false;
    switch (kind) {
    case Kind::Sway:
        started = compositor->startSway();
        break;
    case Kind::Mutter:
        started = compositor->startMutter();
        break;
    case Kind::Kwin:
        started = compositor->startKwin();
        break;
    }
    return started && compositor->connect() ? std::move(compositor) : nullptr;
}

Compositor::~Compositor()
{
    if (m_display)
        XCloseDisplay(m_display);
    // The session bus's runner leaves its child running when it is stopped: the compositor is ended by
    // the process id it wrote.
    const std::string pid = firstLine(m_runtime / "compositor.pid");
    if (!pid.empty() && std::stoi(pid) > 0) {
        const pid_t compositor = std::stoi(pid);
        ::kill(compositor, SIGTERM);
        waitFor([&] { return ::kill(compositor, 0) != 0; }, 10s);
    }
    m_server.reset();
}

std::string Compositor::sessionCommand() const
{
    // With its own session bus; the log on the pipe, and the compositor's process id in a file.
    return "exec dbus-run-session -- /bin/sh -c 'echo $$ > " + m_runtime / "compositor.pid" +
           "; echo \"$DBUS_SESSION_BUS_ADDRESS\" > " + m_runtime / "session-bus" +
           "; exec \"$0\" \"$@\"' \"$0\" \"$@\" 2>&1";
}

std::string Compositor::sessionBus() const
{
    return firstLine(m_runtime / "session-bus");
}

std::vector<std::string> Compositor::environment() const
{
    std::vector<std::string> environment{"DISPLAY=" + m_xDisplay, "WAYLAND_DISPLAY=" + m_wayland,
                                         "XDG_RUNTIME_DIR=" + m_runtime.path(), "XDG_SESSION_TYPE=wayland",
                                         "HOME=" + m_home.path()};
    if (!m_xAuthority.empty())
        environment.push_back("XAUTHORITY=" + m_xAuthority);
    return environment;
}

bool Compositor::startSway()
{
    const std::string sway = findProgram("sway");
    if (sway.empty() || findProgram("Xwayland").empty() || findProgram("setpriv").empty() ||
        findProgram("xhost").empty())
        return fail(
            "sway, Xwayland, setpriv or xhost is not installed (scripts/install-deps.sh installs them)");
    if (::getuid() != 0)
        return fail("sway runs as another user here, which needs root");
    // Xwayland makes the folder of X sockets when it is missing, as the user it runs as: other X servers
    // then refuse it. It is root's, as a system makes it.
    std::error_code ec;
    std::filesystem::create_directory("/tmp/.X11-unix", ec);
    ::chmod("/tmp/.X11-unix", 01777);
    for (const std::string& folder : {m_runtime.path(), m_home.path()}) {
        if (::chown(folder.c_str(), kSwayUser, kSwayUser) != 0)
            return fail("cannot hand " + folder + " to the unprivileged user");
    }
    // Default settings, and a first X client that lets this test's (root's) X clients in and says which
    // display Xwayland has.
    const std::string config = m_runtime / "config";
    const std::string displayFile = m_runtime / "display";
    // The program's windows float at their own size, as on a stacking desktop, so that a control lies where
    // its window's layout puts it.
    std::ofstream(config) << "xwayland enable\n"
                          << "for_window [title=\"^Zelvane\"] floating enable\n"
                          << "exec sh -c 'xhost +si:localuser:root >/dev/null && echo \"$DISPLAY\" > "
                          << displayFile << "'\n";
    const std::string user = std::to_string(kSwayUser);
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{findProgram("setpriv"), "--reuid=" + user, "--regid=" + user,
                                 "--clear-groups", sway, "-c", config},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_runtime.path(), "HOME=" + m_home.path(),
                                 "DISPLAY=", "WAYLAND_DISPLAY=", "WLR_BACKENDS=headless",
                                 "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
    if (!waitFor([&] { return !firstLine(displayFile).empty(); }, kStartWait))
        return fail("sway did not start with Xwayland (headless, as an unprivileged user)");
    m_xDisplay = firstLine(displayFile);
    m_wayland = std::filesystem::path(entryStarting(m_runtime.path(), "wayland-")).filename().string();
    if (m_wayland.ends_with(".lock"))
        m_wayland.resize(m_wayland.size() - 5);
    m_swaySocket = entryStarting(m_runtime.path(), "sway-ipc.");
    return true;
}

bool Compositor::startMutter()
{
    const std::string mutter = findProgram("mutter");
    if (mutter.empty() || findProgram("Xwayland").empty() || findProgram("dbus-run-session").empty())
        return fail("mutter, Xwayland or dbus is not installed (scripts/install-deps.sh installs them)");
    m_wayland = "zelvane-wayland";
    // Its own session bus, and the log on the pipe: it names the X display.
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", sessionCommand(), mutter, "--headless", "--wayland",
                                 "--virtual-monitor", "1280x1024", "--wayland-display", m_wayland},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_runtime.path(), "HOME=" + m_home.path(), "DISPLAY=",
                                 "WAYLAND_DISPLAY=", "GSETTINGS_BACKEND=memory", "XDG_SESSION_TYPE=wayland"});
    const std::string marker = "Using public X11 display ";
    for (auto deadline = std::chrono::steady_clock::now() + kStartWait;
         m_xDisplay.empty() && std::chrono::steady_clock::now() < deadline;) {
        auto line = m_server->readLine(1s);
        if (!line)
            continue;
        if (auto at = line->find(marker); at != std::string::npos)
            m_xDisplay = line->substr(at + marker.size(),
                                      line->find_first_of(", ", at + marker.size()) - (at + marker.size()));
    }
    if (m_xDisplay.empty())
        return fail("mutter did not start with Xwayland (headless)");
    waitFor([&] { return !entryStarting(m_runtime.path(), ".mutter-Xwaylandauth.").empty(); }, 10s);
    m_xAuthority = entryStarting(m_runtime.path(), ".mutter-Xwaylandauth.");
    return true;
}

bool Compositor::startKwin()
{
    const std::string installed = findProgram("kwin_wayland");
    if (installed.empty() || findProgram("Xwayland").empty())
        return fail("kwin_wayland or Xwayland is not installed (scripts/install-deps.sh installs them)");
    // The installed binary carries a file capability that a container's bounding set may refuse: a copy
    // has none.
    const std::string kwin = m_runtime / "kwin_wayland";
    std::error_code ec;
    std::filesystem::copy_file(installed, kwin, ec);
    if (ec)
        return fail("cannot copy kwin_wayland: " + ec.message());
    m_wayland = "zelvane-wayland";
    const std::string displayFile = m_runtime / "display";
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", sessionCommand(), kwin, "--virtual", "--xwayland",
                                 "--width", "1280", "--height", "1024", "--no-lockscreen",
                                 "--no-global-shortcuts", "--socket", m_wayland,
                                 "sh -c 'echo \"$DISPLAY $XAUTHORITY\" > " + displayFile + "'"},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_runtime.path(), "HOME=" + m_home.path(), "DISPLAY=",
                                 "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_SESSION_TYPE=wayland"});
    if (!waitFor([&] { return !firstLine(displayFile).empty(); }, kStartWait))
        return fail("kwin_wayland did not start with Xwayland (virtual)");
    const std::string line = firstLine(displayFile);
    m_xDisplay = line.substr(0, line.find(' '));
    m_xAuthority = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    return true;
}

bool Compositor::connect()
{
    // Xlib reads the authority file from the environment.
    if (!m_xAuthority.empty())
        ::setenv("XAUTHORITY", m_xAuthority.c_str(), 1);
    waitFor([&] { return (m_display = XOpenDisplay(m_xDisplay.c_str())) != nullptr; }, 10s);
    return m_display || fail("cannot connect to Xwayland on " + m_xDisplay);
}

bool Compositor::swaymsg(const std::string& command) const
{
    ChildProcess run({findProgram("swaymsg"), "-s", m_swaySocket, command}, {});
    return run.succeeded();
}

bool Compositor::focusAsPlayer(const std::string& title)
{
    return m_kind == Kind::Sway && swaymsg("[title=\"^" + title + "$\"] focus");
}

} // namespace zelvane::testing
