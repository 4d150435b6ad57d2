#include "platform/KeyboardFactory.h"

namespace zelvane {
namespace {

// Used where the build has no X11: no key can be typed.
class NoKeyboard final : public KeySink {
public:
    bool beginTyping() override { return false; }
    bool hasKey(char32_t) override { return false; }
    bool typeCharacter(char32_t) override { return false; }
    bool typeNamed(NamedKey) override { return false; }
    bool typePlace(KeyPlace, bool) override { return false; }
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
