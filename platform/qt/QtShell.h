#pragma once

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QFileInfo;
class QUrl;

namespace zelvane {

class Dialogs;
class WineRunners;

// The desktop shell on Qt: programs are started directly, Windows programs with Wine, everything else goes
// to the desktop's handler. What nothing can open, the shell says so in a warning box, as a desktop would.
class QtShell final : public Shell {
public:
    // A program to start, not waited for.
    struct Command {
        QString program;
        QStringList arguments;
        QString workingFolder;
        QString winePrefix; // given to the program as WINEPREFIX when not empty
        bool operator==(const Command&) const = default;
    };
    // The ways out to the system, replaceable so that a test can see what would have been started.
    struct Hooks {
        // Starts the command; false when it did not start.
        std::function<bool(const Command&)> startDetached;
        // Hands `url` to the desktop's default handler; false when none takes it.
        std::function<bool(const QUrl&)> openUrl;
        // The full path of the program `name` on the PATH; empty when there is none.
        std::function<QString(const QString& name)> findProgram;
    };

    // Launches through QProcess and the desktop's handlers. Windows programs start as `runners` says: with
    // their launcher, with a Wine (the one on the PATH unless it names another), or not at all, saying why.
    QtShell(Dialogs& dialogs, WineRunners& runners);
    QtShell(Dialogs& dialogs, Hooks hooks, WineRunners& runners);

    void open(const std::string& target) override;
    bool deleteFolderToTrash(const std::string& path) override;

private:
    void openFile(const QString& name);
    // Starts a Windows program as the runners say; false when no Wine is there to start it.
    bool openWindowsProgram(const QString& name, const QFileInfo& info);
    void cannotOpen(const QString& name, const char* reason);

    Dialogs& m_dialogs;
    Hooks m_hooks;
    WineRunners& m_runners;
};

} // namespace zelvane
