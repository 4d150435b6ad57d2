#pragma once

#include "platform/KeySink.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvane {

// One step of a typing plan: a key unit to type, or a modifier of the key syntax going down or up.
struct PlannedKey {
    enum class Kind { Keys, ModifierDown, ModifierUp };
    Kind kind = Kind::Keys;
    KeyUnit keys;
    Modifier modifier = Modifier::Shift;
    bool operator==(const PlannedKey&) const = default;
};

// What a key text asks for, read whole before anything is typed: a box takes the focus from the
// receiving window, so every box is shown before the first key goes out.
struct KeyPlan {
    std::vector<std::string> boxes; // the texts of the "SendKeys" boxes, in order
    std::vector<PlannedKey> keys;   // every modifier pressed here is released again by the end
    bool reachedEnd = true;         // false when reading stopped early
    // The message of a repeat count that is not a number: what came before it is typed, then it is raised.
    std::optional<std::string> conversionError;
};

// Types the plan's keys, each only while the window that has the focus now keeps it; false when it lost
// it, or the keyboard refused an event, and the rest was not sent. The rest of a report after a lost key
// would say something else than what was asked.
bool replay(const std::vector<PlannedKey>& keys, KeySink& keyboard);

} // namespace zelvane
