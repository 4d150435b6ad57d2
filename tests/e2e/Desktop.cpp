#include "Desktop.h"

#include "xserver/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

std::vector<unsigned long> longsOf(Display* display, Window window, const char* name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                           &format, &items, &after, &data) == Success &&
        format == 32)
        result.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + items);
    XFree(data);
    return result;
}

std::string textOf(Display* display, Window window, const char* name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string result;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                           &format, &items, &after, &data) == Success &&
        format == 8)
        result.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
    return result;
}

int errorIgnored(Display*, XErrorEvent*)
{
    return 0;
}

// A registry file of the compatibility layer, with one key of plain text values.
void writeRegistryFile(const std::string& path, const char* key,
                       const std::map<std::string, std::string>& values)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path);
    file << "WINE REGISTRY Version 2\n\n[" << key << "] 0\n";
    for (const auto& [name, value] : values)
        file << '"' << name << "\"=\"" << value << "\"\n";
}

} // namespace

void Desktop::SetUp()
{
    PrivateServerTest<true>::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const char* tool : {"xdotool", "xterm"}) {
        if (findProgram(tool).empty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    }
    XSetErrorHandler(errorIgnored); // windows may vanish while they are looked at
}

void Desktop::TearDown()
{
    m_program.reset();
    m_receivers.clear();
    // The next journey starts on an empty desktop.
    waitFor([this] { return stacking().empty(); }, 5s);
}

std::vector<std::string> Desktop::environment() const
{
    std::vector<std::string> env;
    for (const std::string& entry : server().environment()) {
        // The user's Wine prefix and launchers' folders are the private home's too.
        if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("WINEPREFIX="))
            env.push_back(entry);
    }
    env.push_back("HOME=" + m_home.path());
    env.push_back("XDG_CONFIG_HOME=" + m_home / "config");
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

void Desktop::installGame(std::initializer_list<const char*> maps)
{
    std::filesystem::create_directories(gameFolder() + "/maps");
    for (const char* name : maps)
        std::ofstream(gameFolder() + "/maps/" + name) << "map";
    writeRegistryFile(settingsFolder() + "/system.reg", R"(Software\\Blizzard Entertainment\\Starcraft)",
                      {{"Installpath", gameFolder()}});
}

void Desktop::writeProgramSettings(const std::map<std::string, std::string>& values)
{
    writeRegistryFile(settingsFolder() + "/user.reg", R"(Software\\StarcraftZelvane\\Ver3.0 BETA)", values);
}

std::optional<std::string> Desktop::regValue(const std::string& file, const std::string& name) const
{
    std::ifstream in(settingsFolder() + "/" + file);
    const std::string prefix = "\"" + name + "\"=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix) && line.ends_with("\""))
            return line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
    return std::nullopt;
}

std::optional<std::string> Desktop::gameValue(const std::string& name) const
{
    return regValue("system.reg", name);
}

std::optional<std::string> Desktop::programValue(const std::string& name) const
{
    return regValue("user.reg", name);
}

Window Desktop::startReceiver(const std::string& title, const std::string& file)
{
    m_receivers.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{findProgram("xterm"), "-T", title, "-e", "sh", "-c", "cat >> \"$0\"", file},
        environment()));
    return waitForWindow(title);
}

void Desktop::addProgramEnvironment(const std::vector<std::string>& entries)
{
    m_programEnvironment.insert(m_programEnvironment.end(), entries.begin(), entries.end());
}

void Desktop::launchProgram()
{
    std::vector<std::string> env = environment();
    env.insert(env.end(), m_programEnvironment.begin(), m_programEnvironment.end());
    // Its standard error on the pipe too: what it tells the player goes there as well.
    m_program = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>&1", ZELVANE_PROGRAM}, env);
}

Shown Desktop::startProgram()
{
    launchProgram();
    Shown main{waitForWindow(kMainTitle), kMainClientHeight};
    EXPECT_TRUE(main && waitUntilActive(main.id)) << "the main window did not come up";
    return main;
}

bool Desktop::programSays(const std::string& line, std::chrono::milliseconds patience)
{
    for (auto deadline = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < deadline;) {
        if (m_program->readLine(100ms) == line)
            return true;
    }
    return false;
}

Place Desktop::screenPlace(Window window) const
{
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display(), window, &attributes) ||
        !XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

std::vector<Window> Desktop::stacking() const
{
    std::vector<unsigned long> ids =
        longsOf(display(), DefaultRootWindow(display()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    return {ids.begin(), ids.end()};
}

std::string Desktop::titleOf(Window window) const
{
    std::string title =
        textOf(display(), window, "_NET_WM_NAME", XInternAtom(display(), "UTF8_STRING", False));
    return title.empty() ? textOf(display(), window, "WM_NAME", XA_STRING) : title;
}

std::vector<std::string> Desktop::atomsOf(Window window, const char* property) const
{
    std::vector<std::string> names;
    for (unsigned long atom : longsOf(display(), window, property, XA_ATOM)) {
        char* name = XGetAtomName(display(), atom);
        names.emplace_back(name ? name : "");
        XFree(name);
    }
    return names;
}

std::vector<unsigned long> Desktop::cardinalsOf(Window window, const char* property) const
{
    return longsOf(display(), window, property, XA_CARDINAL);
}

Window Desktop::waitForWindow(const std::string& title)
{
    Window found = 0;
    waitFor([&] {
        for (Window window : stacking()) {
            if (titleOf(window) == title && isViewable(window))
                found = window;
        }
        return found != 0;
    });
    return found;
}

bool Desktop::isViewable(Window window) const
{
    return testing::isViewable(display(), window);
}

Window Desktop::activeWindow() const
{
    std::vector<unsigned long> active =
        longsOf(display(), DefaultRootWindow(display()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

bool Desktop::waitUntilGone(Window window)
{
    return waitFor([&] { return !isViewable(window); });
}

bool Desktop::waitUntilViewable(Window window)
{
    // openbox animates a restore by growing the window's frame; the window takes clicks once it is whole.
    return waitFor([&] { return isViewable(window) && frameIsWhole(window); });
}

Window Desktop::frameOf(Window window) const
{
    Window frame = window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display(), frame, &root, &parent, &children, &count))
            return window;
        XFree(children);
        if (parent == root)
            return frame;
        frame = parent;
    }
}

bool Desktop::frameIsWhole(Window window) const
{
    Window frame = frameOf(window);
    XWindowAttributes client{};
    XWindowAttributes outer{};
    return XGetWindowAttributes(display(), window, &client) &&
           XGetWindowAttributes(display(), frame, &outer) && outer.width >= client.width &&
           outer.height >= client.height;
}

bool Desktop::waitUntilActive(Window window)
{
    return waitFor([&] { return activeWindow() == window; });
}

void Desktop::xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{findProgram("xdotool")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess run(argv, environment());
    EXPECT_TRUE(run.succeeded()) << "xdotool " << arguments.front();
}

void Desktop::click(const Shown& window, Place control, int clicks)
{
    // Window geometry counts the menu bar; the layout places controls below it.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window.id, &attributes);
    const int top = attributes.height - window.clientHeight;
    xdotool({"mousemove", "--sync", "--window", std::to_string(window.id),
             std::to_string(control.left + control.width / 2),
             std::to_string(top + control.top + control.height / 2), "click", "--repeat",
             std::to_string(clicks), "1"});
}

void Desktop::clickAt(int x, int y)
{
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void Desktop::pointAt(int x, int y)
{
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void Desktop::chooseMenu(const Shown& mainWindow, const char* menu)
{
    // The menu bar holds "About" then "Settings"; each opens a menu whose one item has the same caption.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), mainWindow.id, &attributes);
    const int barHeight = attributes.height - mainWindow.clientHeight;
    const std::string x = std::to_string(std::string(menu) == "About" ? 25 : 80);
    const std::string window = std::to_string(mainWindow.id);
    EXPECT_TRUE(waitUntilActive(mainWindow.id)) << "the main window does not have the input";
    // A click the window manager takes while it hands the focus over is lost; a user would click again.
    for (int attempt = 0; attempt < 2 && !popupIsShown(); ++attempt) {
        xdotool({"mousemove", "--sync", "--window", window, x, std::to_string(barHeight / 2), "click", "1"});
        waitFor([this] { return popupIsShown(); }, 3s);
    }
    EXPECT_TRUE(popupIsShown()) << "the menu did not open";
    xdotool({"mousemove", "--sync", "--window", window, x, std::to_string(barHeight + 12), "click", "1"});
    EXPECT_TRUE(waitFor([this] { return !popupIsShown(); })) << "the menu did not close";
}

bool Desktop::popupIsShown() const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        shown = XGetWindowAttributes(display(), children[i], &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable && attributes.width > 20;
    }
    XFree(children);
    return shown;
}

void Desktop::typeText(const std::string& text)
{
    xdotool({"type", "--delay", "5", text});
}

void Desktop::enterPath(const std::string& path)
{
    typeText(path);
    // The edit offers completions in a list of its own, which would take the Enter.
    if (waitFor([this] { return popupIsShown(); }, 2s)) {
        pressKeys("Escape");
        EXPECT_TRUE(waitFor([this] { return !popupIsShown(); })) << "the completions stay open";
    }
    pressKeys("Return");
}

void Desktop::pressKeys(const std::string& keys)
{
    xdotool({"key", keys});
}

void Desktop::switchWindows(int tabs)
{
    std::vector<std::string> arguments{"keydown", "alt"};
    for (int tab = 0; tab < tabs; ++tab)
        arguments.insert(arguments.end(), {"key", "Tab"});
    arguments.insert(arguments.end(), {"keyup", "alt"});
    xdotool(arguments);
}

void Desktop::moveWindow(Window window, int x, int y)
{
    xdotool({"windowmove", "--sync", std::to_string(window), std::to_string(x), std::to_string(y)});
}

void Desktop::resizeWindow(Window window, int width, int height)
{
    xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width), std::to_string(height)});
}

bool Desktop::minimise(Window window)
{
    xdotool({"windowminimize", "--sync", std::to_string(window)});
    // openbox animates the frame away before it hands the focus on; input meanwhile may be lost.
    return waitFor([&] {
        return testing::wmState(display(), window) == IconicState && !isViewable(frameOf(window)) &&
               activeWindow() != 0 && activeWindow() != window;
    });
}

bool Desktop::cancel(Window window)
{
    for (int attempt = 0; attempt < 3 && isViewable(window); ++attempt) {
        pressKeys("Escape");
        waitFor([&] { return !isViewable(window); }, 1s);
    }
    return !isViewable(window);
}

std::vector<std::string> Desktop::waitForLines(const std::string& file, std::size_t count)
{
    std::vector<std::string> lines;
    waitFor([&] {
        lines.clear();
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines.size() >= count;
    });
    return lines;
}

} // namespace zelvane::testing
