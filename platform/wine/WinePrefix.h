#pragma once

#include "platform/GameLocator.h"

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zelvane {

// What a user's Wine prefixes are found from.
struct WineHome {
    std::string home;               // the user's home folder
    std::string winePrefixVariable; // the WINEPREFIX variable; empty when it is not set
    std::string configHome;         // XDG_CONFIG_HOME; empty (or relative, which is ignored): ~/.config
    std::string dataHome;           // XDG_DATA_HOME; empty (or relative): ~/.local/share

    // This user's, from the environment.
    static WineHome ofThisUser();
    // The prefixes Wine itself uses without a launcher: the folder WINEPREFIX names, then ~/.wine.
    std::vector<std::string> ownPrefixes() const;
};

// The Linux path of the Windows path `windowsPath` ("C:\Games\StarCraft") in `prefix`: the drive through
// the prefix's dosdevices link, then each part matched without regard to case, as Windows does. Empty when
// the drive has no link or a part does not exist.
std::string linuxPathInPrefix(const std::string& prefix, const std::string& windowsPath);

// The prefix among `prefixes` with a drive (a dosdevices link, C: included) whose folder holds `path`, as a
// game installed on a drive of its own is: the drive nearest to `path`, the first such prefix; empty when
// none has one but the whole file system.
std::string prefixWithDriveHolding(const std::vector<std::string>& prefixes, const std::string& path);

// The Linux path of the documents folder of the prefix's user: the shell's "Personal" folder that the
// prefix's user.reg records (Wine links it to the player's own documents folder; Proton's user, steamuser,
// has a plain folder), through the prefix's drive links; empty when it records none that exists.
std::string documentsFolderOf(const std::string& prefix);

// The game folder in one of several Wine prefixes, else the first prefix's drive_c that exists. Where more
// than one prefix holds the game, the game folder changed last wins (its own modification time: installing or
// patching the game changes it), as the copy the player uses; between equal times, the earlier prefix.
// What each registry recorded is kept by the file's identity, size and modification time, so that a second
// look reads only the registries that changed.
class WinePrefixLocator final : public GameLocator {
public:
    // The prefixes to look in, in order; asked afresh each time, as launchers make and remove them.
    using Prefixes = std::function<std::vector<std::string>()>;

    explicit WinePrefixLocator(std::string prefix);
    explicit WinePrefixLocator(Prefixes prefixes);

    std::string startFolder() override;

    // What a prefix's registry recorded of the game, as the file was when read.
    struct Recorded {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::timespec changed{};
        std::vector<std::string> paths; // the Windows paths of the game folder, in the order looked at
        std::string battleNet;          // the one Battle.net's product.db records, read each time afresh
    };

private:
    Prefixes m_prefixes;
    std::map<std::string, Recorded> m_recorded; // by prefix
};

} // namespace zelvane
