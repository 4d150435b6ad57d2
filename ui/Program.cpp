// Start-up: the platform services are made once here and handed to the windows.
#include "platform/KeyboardFactory.h"
#include "platform/WindowActivatorFactory.h"
#include "platform/keys/SendKeys.h"
#include "platform/linux/WinePrefix.h"
#include "platform/linux/WineRegistry.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtShell.h"
#include "platform/std/StdRandom.h"
#include "ui/About.h"
#include "ui/Config.h"
#include "ui/Search.h"
#include "ui/main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace zelvane;
    QApplication app(argc, argv);

    QtDialogs dialogs(applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    std::unique_ptr<SettingsStore> store = createWineRegistryStore(defaultSettingsFolder());
    PosixFileSystem fileSystem;
    QtShell shell(dialogs);
    QtClock clock;
    StdRandom random;
    WinePrefixLocator gameLocator(defaultWinePrefix());
    std::unique_ptr<WindowActivator> windows = createWindowActivator();
    std::unique_ptr<KeySink> keySink = createKeySink();
    SendKeysTyper keyboard(*keySink, dialogs);
    AppServices services{
        {fileSystem, shell, dialogs, clock, random, *windows, keyboard}, *store, gameLocator};

    Tmainform mainform(services);
    auto* AboutForm = new TAboutForm(&mainform, shell);
    auto* ConfigForm = new TConfigForm(&mainform, mainform.scRegistry(), services);
    auto* SearchForm = new TSearchForm(&mainform, mainform.commonProcedures(), dialogs);
    mainform.setForms(AboutForm, ConfigForm, SearchForm);
    mainform.show();
    return QApplication::exec();
}
