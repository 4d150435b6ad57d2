#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zelvane {

// How a Windows program is started.
struct WineStart {
    enum class How {
        Wine,     // with `program`, a Wine (empty: the wine on the PATH), in the prefix `winePrefix`
        Launcher, // with `program`, the launcher that owns the prefix: its Wine or Proton, its environment
        Refused,  // not at all: `refusal` says why, for the warning box
    };
    How how = How::Wine;
    std::string program;
    std::vector<std::string> arguments; // each one argument; nothing goes through a shell
    std::string workingFolder;
    std::string winePrefix; // given as WINEPREFIX when not empty
    std::string refusal;
    std::string launcher;                                              // the launcher's name, for messages
    std::vector<std::pair<std::string, std::string>> environment = {}; // given besides the desktop's own
    bool operator==(const WineStart&) const = default;
};

// Which Wine, or which launcher, starts the programs of a Wine prefix. A launcher that made a prefix with a
// Wine or Proton of its own keeps it that way: another Wine version would upgrade the prefix under the
// launcher's feet.
class WineRunners {
public:
    WineRunners() = default;
    virtual ~WineRunners() = default;
    WineRunners(const WineRunners&) = delete;
    WineRunners& operator=(const WineRunners&) = delete;

    // How the Windows program `program` (an absolute path) is started.
    virtual WineStart startFor(const std::string& program) = 0;
};

} // namespace zelvane
