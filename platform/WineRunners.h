#pragma once

#include <string>

namespace zelvane {

// Which Wine runs the programs of a Wine prefix. A launcher that made a prefix with a Wine of its own keeps
// it that way: another Wine version would upgrade the prefix under the launcher's feet.
class WineRunners {
public:
    WineRunners() = default;
    virtual ~WineRunners() = default;
    WineRunners(const WineRunners&) = delete;
    WineRunners& operator=(const WineRunners&) = delete;

    // The wine program that the launcher which made `prefix` runs it with, when it recorded one and that
    // program is installed; empty for the wine on the PATH.
    virtual std::string wineFor(const std::string& prefix) = 0;
};

} // namespace zelvane
