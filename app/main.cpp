// Start-up: the platform services are made once here and handed to the windows.
#include "core/CommonProcedures.h"
#include "core/ScRegistry.h"
#include "platform/KeyboardFactory.h"
#include "platform/WindowActivatorFactory.h"
#include "platform/fontconfig/FontWarmUp.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/keys/SendKeys.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtShell.h"
#include "platform/std/StdRandom.h"
#include "platform/storm/IsolatedArchives.h"
#include "platform/wine/GameEdition.h"
#include "platform/wine/LauncherPrefixes.h"
#include "platform/wine/WineLaunch.h"
#include "platform/wine/WinePrefix.h"
#include "platform/winereg/WineRegistry.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/ReportNoticeWindow.h"
#include "ui/support/ByteText.h"

#include <QApplication>

namespace {

// The report is typed through X, and the windows kept on top and the boxes' stacking rely on it: on a
// Wayland desktop the program runs on Xwayland, beside the game, unless the user chose otherwise.
void preferX11()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace zelvane;
    // The font configuration is read while the application connects to the display.
    preferX11();
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.wait();

    QtDialogs dialogs(applicationTitle(toBytes(QCoreApplication::applicationFilePath())));
    const std::string settingsFolder = defaultSettingsFolder();
    std::unique_ptr<SettingsStore> store = createWineRegistryStore(settingsFolder);
    PosixFileSystem fileSystem;
    const WineHome wineHome = WineHome::ofThisUser();
    LauncherWine launcherWine(wineHome);
    QtShell shell(dialogs, launcherWine);
    QtClock clock;
    StdRandom random;
    WinePrefixLocator gameLocator([wineHome] { return winePrefixesOf(wineHome); });
    IsolatedArchives archives(archiveReaderBesideProgram());
    IconvCodePages codePages;
    std::unique_ptr<WindowActivator> activator = createWindowActivator();
    std::unique_ptr<KeySink> keySink = createKeySink();
    SendKeysTyper keyboard(*keySink, dialogs);
    ReportNoticeWindow notice;
    EditionFolders gameFolders([wineHome] { return winePrefixesOf(wineHome); });
    const MapServices mapServices{fileSystem, shell,    dialogs, clock,       random,
                                  *activator, keyboard, notice,  gameFolders, codePages};
    // The main window's service objects, built on the window as it is created.
    auto buildCore = [&](PlayerFilter& filter, MapList& maps, ExecutableDialog& executableDialog) {
        auto registry = std::make_unique<FScRegistry>(*store, dialogs, executableDialog, gameFolders);
        auto procedures = std::make_unique<FCommonProcedures>(*registry, filter, maps, mapServices);
        return MainCore{std::move(registry), std::move(procedures)};
    };
    AppServices services{mapServices, *store, gameLocator, archives, buildCore};

    // Said once, before the windows read the settings: later failures name the file again in their boxes.
    if (std::string warning = unreadableSettingsWarning(settingsFolder); !warning.empty())
        dialogs.warning(warning);
    ProgramWindows windows = buildProgramWindows(services);
    windows.main->show();
    return QApplication::exec();
}
