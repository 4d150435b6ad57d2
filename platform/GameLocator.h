#pragma once

#include <string>

namespace zelvane {

// Where on this machine the game is likely to be, for dialogs that ask for it and know nothing yet.
// Only looks: it never writes or locks anything it reads.
class GameLocator {
public:
    GameLocator() = default;
    virtual ~GameLocator() = default;
    GameLocator(const GameLocator&) = delete;
    GameLocator& operator=(const GameLocator&) = delete;

    // The folder a search for the game should start in; empty when there is no better place than any.
    virtual std::string startFolder() = 0;
};

} // namespace zelvane
