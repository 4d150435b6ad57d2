#pragma once

#include "platform/GameLocator.h"

#include <string>

namespace zelvane {

// The Wine prefix that Windows programs run in: the folder $WINEPREFIX names, else ~/.wine.
std::string defaultWinePrefix();

// The Linux path of the Windows path `windowsPath` ("C:\Games\StarCraft") in `prefix`: the drive through
// the prefix's dosdevices link, then each part matched without regard to case, as Windows does. Empty when
// the drive has no link or a part does not exist.
std::string linuxPathInPrefix(const std::string& prefix, const std::string& windowsPath);

// The game folder that the game's installer recorded in the prefix's machine registry, as a Linux path;
// empty when the registry names none or the folder does not exist.
std::string installedGameFolder(const std::string& prefix);

// The game folder in a Wine prefix, else the prefix's drive_c.
class WinePrefixLocator final : public GameLocator {
public:
    explicit WinePrefixLocator(std::string prefix);

    std::string startFolder() override;

private:
    std::string m_prefix;
};

} // namespace zelvane
