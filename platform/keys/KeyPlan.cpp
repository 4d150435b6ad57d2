#include "platform/keys/KeyPlan.h"

namespace zelvane {

bool replay(const std::vector<PlannedKey>& keys, KeySink& keyboard)
{
    keyboard.keepFocus();
    std::vector<KeyUnit> units;
    for (const PlannedKey& key : keys)
        if (key.kind == PlannedKey::Kind::Keys)
            units.push_back(key.keys);
    keyboard.expect(units);
    for (const PlannedKey& key : keys) {
        if (!keyboard.hasFocus())
            return false;
        const bool sent =
            key.kind == PlannedKey::Kind::Keys
                ? keyboard.type(key.keys)
                : keyboard.setModifier(key.modifier, key.kind == PlannedKey::Kind::ModifierDown);
        if (!sent)
            return false;
    }
    return true;
}

} // namespace zelvane
