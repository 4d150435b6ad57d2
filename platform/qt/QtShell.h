#pragma once

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QUrl;

namespace zelvane {

class Dialogs;
class WineRunners;

// The desktop shell on Qt: programs are started directly, Windows programs with Wine, everything else goes
// to the desktop's handler. What nothing can open, the shell says so in a warning box, as a desktop would.
class QtShell final : public Shell {
public:
    // A program to start, not waited for; paths and arguments as the file system's bytes.
    struct Command {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
        std::string winePrefix; // given to the program as WINEPREFIX when not empty
        std::vector<std::pair<std::string, std::string>> environment = {}; // given besides the desktop's own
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
    void openFile(const std::string& path);
    // Starts a Windows program (an absolute path) as the runners say; false when no Wine is there to
    // start it.
    bool openWindowsProgram(const std::string& name, const std::string& program);
    void cannotOpen(const std::string& name, const std::string& reason);

    Dialogs& m_dialogs;
    Hooks m_hooks;
    WineRunners& m_runners;
};

} // namespace zelvane
