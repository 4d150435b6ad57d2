#pragma once

#include <string>
#include <utility>

namespace zelvane {

// How an operation that may fail ended: ok, or not, with why in words the player is shown (for a file, the
// system's own: "No space left on device"). The program's one way to tell it, but for the two failures
// that are thrown and end the handler: the settings store's (StoreError) and the key syntax's
// (KeyConversionError).
struct Result {
    bool ok = false;
    std::string reason;

    static Result success() { return {true, {}}; }
    static Result failure(std::string why) { return {false, std::move(why)}; }
};

} // namespace zelvane
