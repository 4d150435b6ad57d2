#pragma once

#include "platform/Shell.h"

#include <functional>
#include <string>

class QString;
class QUrl;

namespace zelvane {

// The desktop shell on Qt: programs are started directly, everything else goes to the desktop's handler.
class QtShell final : public Shell {
public:
    // Starts `program` with no arguments in `workingFolder`, not waiting for it; false when it did not start.
    using StartDetached = std::function<bool(const QString& program, const QString& workingFolder)>;
    // Hands `url` to the desktop's default handler; false when none took it.
    using OpenUrl = std::function<bool(const QUrl& url)>;

    // Launches through QProcess and QDesktopServices.
    QtShell();
    // Launches through the given hooks instead, so that a test can see what would have been started.
    QtShell(StartDetached startDetached, OpenUrl openUrl);

    void open(const std::string& target) override;
    bool deleteFolderToTrash(const std::string& path) override;

private:
    StartDetached m_startDetached;
    OpenUrl m_openUrl;
};

} // namespace zelvane
