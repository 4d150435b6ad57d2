// How long a report of about 120 characters takes to arrive whole in a real Wine window, and how often it
// arrives exact, for our key sending and for `xdotool type`, on a private Xvfb with openbox, optionally
// with the machine under load. The settings take turns, a report each, so that the machine's moods fall on
// all of them alike. Prints one line per setting; bench/wine/wine-report.md records the figures.
//
//   wine_report_bench [--reports N] [--load K] [--layouts us,de,fr] [--pauses-us 0,1000,...]
//                     [--altgr-pauses-us 10000,...] [--settle-every 64,...] [--xdotool-ms 12,4,...]
//                     [--answers-per-event 4,...] [--from-other-window 0|1|qt] [--lent 0|1]
//
// With --from-other-window 1 (the default) each report starts as the player's does: another window has the
// focus (there, the player's answer to the copy question), and the time runs from the activation of the
// game's window until the line has arrived. That window is a second Wine window, or with `qt` a Qt window
// of a process of its own, as the program's is (a key typed just before the focus moves may land in a
// second Wine window of the same Wine server, never in a Qt one). With 0 the game's window is brought to
// the front before the clock starts, for every setting alike (the activation waits for the game's answer,
// so that no report starts while the game is still busy with the one before), and the time runs from the
// call that types. Each line also gives the typing alone: from the first key the X server hands out to the
// line. Without --settle-every and --answers-per-event the sink paces the keys by the receiver's Wine, as the
// program does. With --lent 1 the map name ends in 8 characters that no key of these layouts makes, which
// go out on lent key codes.
// Qt first: X11's headers define names that Qt's use.
#include <QApplication>
#include <QWidget>

#include "FirstKeyWatch.h"
#include "FocusRequestLog.h"
#include "WineDesktop.h"
#include "core/Report.h"
#include "fakes/FakeDialogs.h"
#include "platform/EscapeKeys.h"
#include "platform/keys/SendKeys.h"
#include "platform/x11/WindowReading.h"
#include "platform/x11/X11KeySink.h"
#include "platform/x11/X11WindowActivator.h"
#include "xserver/ChildProcess.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace zelvane;
using namespace zelvane::testing;
using Clock = std::chrono::steady_clock;

struct Options {
    int reports = 20;
    int load = 0;
    std::vector<std::string> layouts{"us", "de", "fr"};
    std::vector<int> pausesUs{static_cast<int>(x11::KeyPacing{}.pause.count())};
    std::vector<int> altGrPausesUs{static_cast<int>(x11::KeyPacing{}.afterAnswers.count())};
    std::vector<int> xdotoolMs{};
    std::vector<int> settleEvery{x11::KeyPacing{}.settleEvery};
    std::vector<int> answersPerEvent{x11::KeyPacing{}.answersPerEvent};
    bool fromOtherWindow = true;
    bool otherIsQt = false;
    bool lent = false;
    bool byReading =
        true; // the pacing the sink picks for the receiver's Wine, unless the two above are given
};

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}

std::vector<int> numbers(const std::string& text)
{
    std::vector<int> values;
    for (const auto& item : split(text))
        values.push_back(std::stoi(item));
    return values;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--reports")
            options.reports = std::stoi(value);
        else if (name == "--load")
            options.load = std::stoi(value);
        else if (name == "--layouts")
            options.layouts = split(value);
        else if (name == "--pauses-us")
            options.pausesUs = numbers(value);
        else if (name == "--altgr-pauses-us")
            options.altGrPausesUs = numbers(value);
        else if (name == "--settle-every")
            options.settleEvery = numbers(value), options.byReading = false;
        else if (name == "--answers-per-event")
            options.answersPerEvent = numbers(value), options.byReading = false;
        else if (name == "--xdotool-ms")
            options.xdotoolMs = numbers(value);
        else if (name == "--lent")
            options.lent = value == "1";
        else if (name == "--from-other-window")
            options.fromOtherWindow = value != "0", options.otherIsQt = value == "qt";
    }
    return options;
}

// Busy processes that keep every core occupied while the reports are typed.
class Load {
public:
    explicit Load(int processes)
    {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Ends with the bench however the bench ends, so that no busy process outlives it.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            m_pids.push_back(pid);
        }
    }
    ~Load()
    {
        for (pid_t pid : m_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_pids;
};

// A report with every character the key syntax reserves and the layout's own letters, and runs of
// dead-key characters apart (those of the Wine-window tests, which went wrong where packed ones did not).
std::string reportFor(const std::string& layout, bool lent)
{
    const std::string name = layout == "de"   ? "(2){x}[y]~+%@\\|äöüß€^`´êÊé ^x `´ éèêÊ Île"
                             : layout == "fr" ? "(3){x}[y]~+%@\\|àçèù€êëô Forêt Noël ô^~ Ève"
                             : layout == "es" ? "(3){x}[y]~+%@\\|ñáéÜ^` á é í ó ú Ü ^` ¨"
                                              : "(4){x}[y]~+^%@\\|";
    return composeReportLine(name + (lent ? "Москва서킷" : "") + ".scx", "All Maps", "15/12/2026 14:05:09",
                             "(8)The Hunters of Nordic Valley 2.1.scm");
}

// The report less the characters this layout has no key for (they are reported in a box and skipped).
std::string typable(const std::string& line)
{
    X11KeySink keys;
    if (!keys.beginTyping())
        return line;
    std::string result;
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = size == 1 ? lead : lead & (0x7F >> size);
        for (std::size_t i = 1; i < size; ++i)
            ch = (ch << 6) | (static_cast<unsigned char>(line[at + i]) & 0x3F);
        if (keys.keysFor(ch))
            result += line.substr(at, size);
        at += size;
    }
    keys.endTyping();
    return result;
}

const char* stopName(TypingStop stop)
{
    switch (stop) {
    case TypingStop::FocusLost:
        return "the game's window lost the focus";
    case TypingStop::WindowClosed:
        return "the game's window was closed";
    case TypingStop::KeyHeldBefore:
    case TypingStop::KeyHeld:
        return "a key was held";
    }
    return "";
}

// The title of the window that has the focus, or of the nearest window above it that has one.
std::string focusedTitle(Display* display)
{
    Window window = None;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    while (window != None && window != PointerRoot) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            std::string title = name;
            XFree(name);
            return title;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        window = parent == root ? None : parent;
    }
    return "(none)";
}

// Whose clients the log's bases are: the game's, the focused window's and the window manager's.
std::string clientNames(Display* display, Window game)
{
    constexpr unsigned long Base = ~0x1FFFFFUL; // the server's resource-id mask, as Xvfb hands them out
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    unsigned long manager = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &value) == Success &&
        value && count == 1)
        manager = *reinterpret_cast<unsigned long*>(value);
    if (value)
        XFree(value);
    char text[200];
    std::snprintf(text, sizeof text,
                  "game 0x%lx of client 0x%lx, focus 0x%lx of client 0x%lx, window manager 0x%lx", game,
                  game & Base, focus, focus & Base, manager & Base);
    return text;
}

std::string readingName(EventReading reading)
{
    return reading == EventReading::WhenIdle ? "reads when idle" : "reads per message";
}

struct Result {
    int exact = 0;
    std::vector<double> ms;
    std::vector<double> typingMs; // from the first key the server handed out to the line
};

// One way of sending the report, measured a report at a time in turn with the others, so that a change in
// the machine's load between two settings falls on both alike.
struct Contestant {
    std::string name;
    std::function<void()> send;
    std::function<void()> before; // puts the focus where this way's report starts from
    Result result;
};

double msBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void measureOne(WineReceiver& game, const std::string& expected, Contestant& contestant, FirstKeyWatch& watch)
{
    contestant.before();
    watch.arm();
    const auto start = Clock::now();
    contestant.send();
    auto line = game.nextLine(std::chrono::seconds(30));
    const auto end = Clock::now();
    contestant.result.ms.push_back(msBetween(start, end));
    if (const auto first = watch.first())
        contestant.result.typingMs.push_back(msBetween(*first, end));
    const bool exact = line && *line == expected;
    contestant.result.exact += exact ? 1 : 0;
    // A few wrong lines show what goes wrong; all of them would bury the figures.
    const auto wrong = contestant.result.ms.size() - static_cast<std::size_t>(contestant.result.exact);
    if (line && !exact && wrong <= 3)
        std::fprintf(stderr, "  %s got: %s\n", contestant.name.c_str(), line->c_str());
}

double medianOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

void print(const std::string& layout, const std::string& what, const Result& result, int reports)
{
    const std::vector<double>& ms = result.ms;
    std::printf(
        "%-3s %-28s %3d/%d exact  %7.0f ms per report (median %.0f ms; typing from the first key %.0f ms)\n",
        layout.c_str(), what.c_str(), result.exact, reports,
        std::accumulate(ms.begin(), ms.end(), 0.0) / reports, medianOf(ms), medianOf(result.typingMs));
    std::fflush(stdout);
}

// Brings `title` to the front and waits until it has the focus. Each map change of a lent key code makes
// openbox reload its key bindings and input method, and under load it fell up to a second behind: an
// activation given up on too early was carried out later, in the middle of the next report.
bool focusOn(X11WindowActivator& windows, const char* title)
{
    for (int i = 0; i < 20; ++i)
        if (windows.ActivateWindow(title) == Activation::Focused)
            return true;
    std::fprintf(stderr, "  \"%s\" did not get the focus\n", title);
    return false;
}

// The window the player answered in, as the program's: a Qt one, in a process of its own.
constexpr const char* QtWindowArgument = "--qt-window";

int showQtWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zelvane"));
    window.resize(300, 200);
    window.show();
    return QApplication::exec();
}

std::unique_ptr<ChildProcess> startQtWindow(X11WindowActivator& windows)
{
    auto process =
        std::make_unique<ChildProcess>(std::vector<std::string>{"/proc/self/exe", QtWindowArgument},
                                       std::vector<std::string>{"QT_QPA_PLATFORM=xcb"});
    for (int i = 0; process->started() && i < 100; ++i)
        if (windows.ActivateWindow("Zelvane") == Activation::Focused)
            return process;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::fprintf(stderr, "the Qt window did not come up\n");
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], QtWindowArgument) == 0)
        return showQtWindow(argc, argv);
    const Options options = parse(argc, argv);
    auto desktop = WineDesktop::start();
    if (!desktop)
        return 1;
    XvfbServer& server = *desktop->server;
    const WineSession& wine = *desktop->wine;
    Load load(options.load);
    FirstKeyWatch watch;
    FocusRequestLog requests;
    while (!watch.ready() || !requests.ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const std::string& layout : options.layouts) {
        server.setKeyboard({layout});
        WineReceiver game(wine, "Brood War");
        if (!game.ready()) {
            std::fprintf(stderr, "the receiver did not come up\n");
            return 1;
        }
        X11WindowActivator windows;
        const bool other = options.fromOtherWindow;
        std::optional<WineReceiver> wineOther;
        std::unique_ptr<ChildProcess> qtOther;
        if (other && !options.otherIsQt)
            wineOther.emplace(wine, "Zelvane");
        if (other && options.otherIsQt && !(qtOther = startQtWindow(windows)))
            return 1;
        windows.ActivateWindow("Brood War");
        const std::string line = reportFor(layout, options.lent);
        const std::string expected = typable(line);
        std::printf("%-3s report of %zu characters\n", layout.c_str(), expected.size());
        std::fflush(stdout);
        std::vector<Contestant> contestants;
        std::vector<std::unique_ptr<X11KeySink>> sinks;
        std::vector<std::unique_ptr<SendKeysTyper>> typers;
        FakeDialogs dialogs;
        auto addOurs = [&](const x11::KeyPacing& pacing) {
            X11KeySink& keys = *sinks.emplace_back(std::make_unique<X11KeySink>(pacing));
            SendKeysTyper& typer = *typers.emplace_back(std::make_unique<SendKeysTyper>(keys, dialogs));
            auto type = [&, &typer = typer] {
                if (!other) {
                    typer.SendKeys(escapeKeys(line) + "~", false);
                    return;
                }
                const std::unique_ptr<TypingJob> job = typer.prepare(escapeKeys(line) + "~");
                if (windows.ActivateWindow("Brood War") != Activation::Focused)
                    std::fprintf(stderr, "  the game's window did not get the focus\n");
                else if (!job->type()) {
                    std::fprintf(stderr, "  the typing stopped: %s; the focus is on \"%s\"\n",
                                 stopName(job->stopReason()), focusedTitle(server.display()).c_str());
                    requests.print(clientNames(server.display(), game.window()));
                }
            };
            const std::string rule = pacing.byReading
                                         ? readingName(x11::readingOfWindow(server.display(), game.window()))
                                         : std::to_string(pacing.settleEvery) + ", " +
                                               std::to_string(pacing.answersPerEvent) + "/event";
            contestants.push_back({"ours, " + std::to_string(pacing.pause.count()) + "/" +
                                       std::to_string(pacing.afterAnswers.count()) + " us, " + rule,
                                   type,
                                   [&] { focusOn(windows, other ? "Zelvane" : "Brood War"); },
                                   {}});
        };
        for (int pause : options.pausesUs) {
            for (int altGrPause : options.altGrPausesUs) {
                for (int every : options.settleEvery) {
                    for (int answers : options.answersPerEvent) {
                        x11::KeyPacing pacing;
                        pacing.pause = std::chrono::microseconds(pause);
                        pacing.afterAnswers = std::chrono::microseconds(altGrPause);
                        pacing.settleEvery = every;
                        pacing.answersPerEvent = answers;
                        pacing.byReading = options.byReading;
                        addOurs(pacing);
                    }
                }
            }
        }
        for (int delay : options.xdotoolMs) {
            const std::string command = "xdotool type --delay " + std::to_string(delay) + " -- '" + expected +
                                        "' && xdotool key Return";
            contestants.push_back({"xdotool, delay " + std::to_string(delay) + " ms",
                                   [command] {
                                       if (std::system(command.c_str()) != 0)
                                           std::fprintf(stderr, "xdotool failed\n");
                                   },
                                   [&] { focusOn(windows, "Brood War"); },
                                   {}});
        }
        for (int i = 0; i < options.reports; ++i)
            for (Contestant& contestant : contestants)
                measureOne(game, expected, contestant, watch);
        for (const Contestant& contestant : contestants)
            print(layout, contestant.name, contestant.result, options.reports);
    }
    return 0;
}
