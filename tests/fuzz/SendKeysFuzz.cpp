// The key-syntax interpreter on any text, against the recording keyboard: no crash, no modifier left down,
// every job ended, no key asked for that the keyboard lacks; and any text, escaped, types back exactly.
#include "core/Report.h"
#include "fakes/FakeDialogs.h"
#include "fakes/RecordingKeySink.h"
#include "platform/EscapeKeys.h"
#include "platform/keys/SendKeys.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelvane::testing::FakeDialogs;
using zelvane::testing::RecordingKeySink;

// The characters of well-formed UTF-8 text that has no control characters; nothing for any other text.
std::optional<std::u32string> printableCharacters(const std::string& text)
{
    std::u32string chars;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        unsigned char lead = byte(i);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > text.size())
            return std::nullopt;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return std::nullopt;
            ch = ch << 6 | (byte(i + k) & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool invalid = ch < kSmallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF);
        if (invalid || ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
            return std::nullopt;
        chars += ch;
        i += length;
    }
    return chars;
}

void checkEndedClean(const RecordingKeySink& keyboard, bool typed)
{
    if (keyboard.begins != (typed ? 1 : 0) || keyboard.ends != keyboard.begins || !keyboard.heldAtEnd.empty())
        std::abort();
    for (const std::string& event : keyboard.events)
        if (event.starts_with("nokey:"))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        RecordingKeySink keyboard;
        keyboard.missing = {U'q', U'\u00e9'};
        FakeDialogs dialogs;
        zelvane::SendKeysTyper typer(keyboard, dialogs);
        try {
            typer.SendKeys(text, false);
        } catch (const zelvane::KeyConversionError&) {
        }
        checkEndedClean(keyboard, !text.empty());
    }
    if (std::optional<std::u32string> chars = printableCharacters(text); chars && !chars->empty()) {
        RecordingKeySink keyboard;
        FakeDialogs dialogs;
        zelvane::SendKeysTyper typer(keyboard, dialogs);
        bool reachedEnd = typer.SendKeys(zelvane::escapeKeys(text), false);
        std::vector<std::string> expected;
        for (char32_t ch : *chars)
            expected.push_back(RecordingKeySink::charEvent(ch));
        if (!reachedEnd || keyboard.events != expected || !dialogs.shown.empty())
            std::abort();
        checkEndedClean(keyboard, true);
    }
    return 0;
}
