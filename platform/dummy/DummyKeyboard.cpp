#include "platform/KeyboardFactory.h"

namespace zelvane {
namespace {

// Used where the build has no X11: no key can be typed.
class NoKeyboard final : public KeySink {
public:
    bool beginTyping() override { return false; }
    std::optional<KeyUnit> keysFor(char32_t) override { return std::nullopt; }
    std::optional<KeyUnit> keysFor(NamedKey) override { return std::nullopt; }
    std::optional<KeyUnit> keysFor(KeyPlace, bool) override { return std::nullopt; }
    bool type(const KeyUnit&) override { return false; }
    bool setModifier(Modifier, bool) override { return false; }
    void keepFocus() override {}
    bool hasFocus() override { return false; }
    void endTyping() override {}
};

} // namespace

std::unique_ptr<KeySink> createKeySink()
{
    return std::make_unique<NoKeyboard>();
}

} // namespace zelvane
