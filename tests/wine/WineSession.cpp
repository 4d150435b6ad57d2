#include "WineSession.h"

#include "xserver/WindowState.h"

#include <X11/Xutil.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

// Wine's first program in a prefix also starts its server and desktop process, slowly on a busy machine.
constexpr auto WindowWait = 90s;

WineSession::Failure g_failure;

bool wineInstalled()
{
    return !findProgram("wine").empty() && !findProgram("wineserver").empty() &&
           (::access("/usr/lib/wine/wine64", X_OK) == 0 || !findProgram("wine64").empty());
}

bool runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    ChildProcess process(argv, environment);
    return process.started() && process.succeeded();
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

std::string nameOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name)
        result = name;
    XFree(name);
    return result;
}

Window searchBelow(Display* display, Window window, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found =
            nameOf(display, children[i]) == title ? children[i] : searchBelow(display, children[i], title);
    XFree(children);
    return found;
}

} // namespace

bool WineSession::makeSharedPrefix()
{
    if (!wineInstalled()) {
        g_failure = {true, "64-bit Wine is not installed (Debian packages wine and wine64; "
                           "scripts/install-deps.sh installs them)"};
        return false;
    }
    if (!runToEnd({"/bin/bash", ZELVANE_WINE_PREFIX_SCRIPT, "create", ZELVANE_WINE_PREFIX}, {})) {
        g_failure = {false, "could not make the Wine prefix " ZELVANE_WINE_PREFIX};
        return false;
    }
    return true;
}

std::unique_ptr<WineSession> WineSession::start(const XvfbServer& server)
{
    if (!makeSharedPrefix())
        return nullptr;
    std::unique_ptr<WineSession> session(
        new WineSession({server.display(), server.environment()}, ZELVANE_WINE_PREFIX));
    session->stopWine(); // a Wine server left from elsewhere would still talk to another display
    return session;
}

std::unique_ptr<WineSession> WineSession::startOwn(WineDisplay display, const std::string& prefix)
{
    if (!makeSharedPrefix())
        return nullptr;
    if (!runToEnd({"/bin/bash", ZELVANE_WINE_PREFIX_SCRIPT, "copy", ZELVANE_WINE_PREFIX, prefix}, {})) {
        g_failure = {false, "could not copy the Wine prefix to " + prefix};
        return nullptr;
    }
    return std::unique_ptr<WineSession>(new WineSession(std::move(display), prefix));
}

const WineSession::Failure& WineSession::why()
{
    return g_failure;
}

WineSession::~WineSession()
{
    stopWine();
}

void WineSession::stopWine() const
{
    runToEnd({"/bin/bash", ZELVANE_WINE_PREFIX_SCRIPT, "stop", m_prefix}, {});
}

std::vector<std::string> WineSession::environment() const
{
    std::vector<std::string> environment = m_display.environment;
    environment.insert(environment.end(), {"WINEPREFIX=" + m_prefix, "WINEARCH=win64", "WINEDEBUG=-all",
                                           "WINEDLLOVERRIDES=mscoree,mshtml="});
    return environment;
}

std::unique_ptr<ChildProcess> WineSession::run(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{findProgram("wine")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, environment());
}

std::string WineSession::windowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + std::filesystem::absolute(unixPath).string();
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

WineReceiver::WineReceiver(const WineSession& wine, const std::string& title, const Options& options,
                           const std::string& program)
    : m_output(m_folder / "received.txt")
{
    std::vector<std::string> arguments{
        WineSession::windowsPath(program.empty() ? ZELVANE_WINE_RECEIVER : program),
        WineSession::windowsPath(m_output), title};
    if (options.minimized)
        arguments.emplace_back("minimized");
    if (!options.desktop.empty())
        arguments.insert(arguments.begin(), {"explorer", "/desktop=" + options.desktop + ",600x400"});
    m_process = wine.run(arguments);
    if (m_process->started() && !waitForWindow(wine.display(), title, options.minimized))
        m_window = 0;
}

bool WineReceiver::waitForWindow(Display* display, const std::string& title, bool minimized)
{
    for (auto deadline = std::chrono::steady_clock::now() + WindowWait;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (!std::filesystem::exists(m_output))
            continue;
        XSync(display, False);
        auto previous = XSetErrorHandler(ignoreErrors); // windows come and go while we look
        Window window = findTitledWindow(display, title);
        const bool up =
            window && (minimized ? wmState(display, window) == IconicState : isViewable(display, window));
        XSync(display, False);
        XSetErrorHandler(previous);
        if (up) {
            m_window = window;
            return true;
        }
    }
    return false;
}

// Woken by every write into the receiver's folder, so that a line is seen as it lands (the benches time
// it); the poll's timeout is only a fallback.
std::optional<std::string> WineReceiver::nextLine(std::chrono::milliseconds timeout)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        ::inotify_add_watch(watch, m_folder.path().c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE);
    std::optional<std::string> line;
    for (auto deadline = std::chrono::steady_clock::now() + timeout;;) {
        if ((line = readLine()) || std::chrono::steady_clock::now() >= deadline)
            break;
        pollfd wait{watch, POLLIN, 0};
        if (watch < 0 || ::poll(&wait, 1, 10) < 0)
            std::this_thread::sleep_for(10ms);
        char events[4096];
        while (watch >= 0 && ::read(watch, events, sizeof events) > 0) {
        }
    }
    if (watch >= 0)
        ::close(watch);
    return line;
}

std::optional<std::string> WineReceiver::readLine()
{
    std::ifstream file(m_output, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    const auto end = text.find('\n', m_read);
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = text.substr(m_read, end - m_read);
    m_read = end + 1;
    return line;
}

Window findTitledWindow(Display* display, const std::string& title)
{
    // The clients first, then the windows inside them (Wine's virtual desktop holds its programs' windows).
    const std::vector<Window> clients = clientWindows(display);
    for (Window client : clients) {
        if (nameOf(display, client) == title)
            return client;
    }
    for (Window client : clients) {
        if (Window found = searchBelow(display, client, title))
            return found;
    }
    return 0;
}

} // namespace zelvane::testing
