// How soon the report follows the player's answer to the copy question: the program's own question box,
// notice, window activation and keys, into a Wine window on a private Xvfb with openbox. The clock starts
// when the box's No is clicked; the first key is taken where the X server hands it out (a raw key event),
// the whole line where the Wine window has written it. Prints the medians per layout.
//
//   report_from_answer_bench [--reports N] [--layouts us,de]
// Qt first: X11's headers define names that Qt's use.
#include "platform/qt/QtDialogs.h"
#include "ui/ReportNoticeWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "FirstKeyWatch.h"
#include "WineDesktop.h"
#include "core/Report.h"
#include "core/ReportDelivery.h"
#include "platform/EscapeKeys.h"
#include "platform/keys/SendKeys.h"
#include "platform/x11/X11KeySink.h"
#include "platform/x11/X11WindowActivator.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace zelvane;
using namespace zelvane::testing;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

struct Options {
    int reports = 20;
    std::vector<std::string> layouts{"us", "de"};
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--reports") == 0) {
            options.reports = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--layouts") == 0) {
            options.layouts.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string layout; std::getline(list, layout, ',');)
                options.layouts.push_back(layout);
        }
    }
    return options;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(Steady::time_point start, Steady::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Answers the question box that is about to open with a click on No, as the player does, and notes when
// the button went up.
void answerNoSoon(Display* display, Steady::time_point& answered, FirstKeyWatch& watch)
{
    QTimer::singleShot(150ms, [=, &answered, &watch] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* no = box ? box->findChild<QPushButton*>(QStringLiteral("noButton")) : nullptr;
        if (!no || !no->isVisible()) {
            answerNoSoon(display, answered, watch);
            return;
        }
        const QPoint centre = no->mapToGlobal(no->rect().center());
        XTestFakeMotionEvent(display, -1, centre.x(), centre.y(), CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        watch.arm();
        answered = Steady::now();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    });
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    auto desktop = WineDesktop::start();
    if (!desktop)
        return 1;
    XvfbServer& server = *desktop->server;
    QApplication app(argc, argv);
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Zelvane"));
    mainWindow.resize(300, 200);
    mainWindow.show();
    Display* pointer = XOpenDisplay(nullptr);
    FirstKeyWatch watch;
    while (!watch.ready())
        std::this_thread::sleep_for(1ms);
    QtDialogs dialogs("Zelvane");
    ReportNoticeWindow notice;
    X11WindowActivator windows;
    for (const std::string& layout : options.layouts) {
        server.setKeyboard({layout});
        WineReceiver game(*desktop->wine, "Brood War");
        if (!game.ready()) {
            std::fprintf(stderr, "the receiver did not come up\n");
            return 1;
        }
        const std::string line =
            composeReportLine(layout == "de" ? "(2)Blümchenwiese €.scx" : "(4)Lost Temple.scm", "All Maps",
                              "15/12/2026 14:05:09", "(8)The Hunters of Nordic Valley 2.1.scm");
        X11KeySink keys;
        SendKeysTyper typer(keys, dialogs);
        std::vector<double> first;
        std::vector<double> whole;
        int exact = 0;
        for (int i = 0; i < options.reports; ++i) {
            mainWindow.activateWindow();
            for (auto until = Steady::now() + 200ms; Steady::now() < until;)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            Steady::time_point answered;
            answerNoSoon(pointer, answered, watch);
            dialogs.confirm("Copy the map?");
            deliverReport(escapeKeys(line) + "~", "Brood War", {windows, typer, notice});
            const std::optional<std::string> got = game.nextLine(10s);
            const auto done = Steady::now();
            if (got && *got == line)
                ++exact;
            else
                std::fprintf(stderr, "  got: %s\n", got ? got->c_str() : "nothing");
            if (const auto key = watch.first())
                first.push_back(msSince(answered, *key));
            whole.push_back(msSince(answered, done));
        }
        std::printf("%-3s %zu bytes, %d/%d exact: first key %.1f ms, whole line %.0f ms after the answer "
                    "(medians; the layout's first report %.1f and %.0f ms)\n",
                    layout.c_str(), line.size(), exact, options.reports, median(first), median(whole),
                    first.empty() ? 0.0 : first.front(), whole.empty() ? 0.0 : whole.front());
        std::fflush(stdout);
    }
    return 0;
}
