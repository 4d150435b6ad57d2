#pragma once

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QUrl;

namespace zelvane {

class Dialogs;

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

    // Launches through QProcess and the desktop's handlers.
    explicit QtShell(Dialogs& dialogs);
    QtShell(Dialogs& dialogs, Hooks hooks);

    void open(const std::string& target) override;
    bool deleteFolderToTrash(const std::string& path) override;

private:
    void openFile(const QString& name);
    void cannotOpen(const QString& name, const char* reason);

    Dialogs& m_dialogs;
    Hooks m_hooks;
};

} // namespace zelvane
