// zelvane-bench-ui DIR MASK (what `zelvane-bench scan-ui` runs): the main window, on the offscreen platform,
// scans a maps folder through its Scan command and paints the filled list once. Boxes cannot be answered
// here: any that would show fails the run.
#include "fakes/FakeApp.h"
#include "ui/MainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

using namespace zelvane;
using namespace zelvane::testing;

// The map type setting whose mask is `mask`; nullptr for a mask the Scan command never builds.
const char* mapTypeFor(std::string_view mask)
{
    if (mask == "*.sc*")
        return "All";
    if (mask == "*.scx")
        return "Broodwar";
    if (mask == "*.scm")
        return "Starcraft";
    return nullptr;
}

// Quits the event loop at the first paint of the watched widget.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

// The fakes of the window tests, with the real file system, and a game folder whose "maps" is the folder
// scanned.
struct Services : FakeApp {
    Services(const std::string& mapsFolder, const char* mapType) : FakeApp({})
    {
        std::filesystem::remove(game / "maps");
        std::filesystem::create_directory_symlink(std::filesystem::absolute(mapsFolder), game / "maps");
        store.keys[programKey()] = {{"starcraftexe", {game / "StarCraft.exe"}}, {"extensions", {mapType}}};
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zelvane-bench-ui DIR MASK\n");
        return 64;
    }
    const char *folder = argv[2], *mask = argv[3];
    const char* mapType = mapTypeFor(mask);
    if (!mapType) {
        std::fprintf(stderr, "scan-ui takes *.sc*, *.scx or *.scm\n");
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Services wiring(folder, mapType);
    Tmainform window(wiring.services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("ListBoxMapsinDir"));
    FirstPaint painted;
    list->viewport()->installEventFilter(&painted);
    window.findChild<QAbstractButton*>(QStringLiteral("ScanMaps"))->click();
    QApplication::exec();
    std::printf("%d\n", window.mapCount());
    for (const auto& box : wiring.dialogs.shown)
        std::fprintf(stderr, "%s: %s\n", box.kind.c_str(), box.text.c_str());
    return wiring.dialogs.shown.empty() ? 0 : 1;
}
