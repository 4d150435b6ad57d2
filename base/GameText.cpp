#include "base/GameText.h"

#include "base/Utf8.h"

#include <array>

namespace zelvane {
namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page defines no character.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t fromWindows1252(unsigned char byte)
{
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    char16_t code = kHighControls[byte - 0x80];
    return code == 0 ? U'\uFFFD' : code;
}

// Colour codes and other editor controls are dropped; a line break stays.
bool shown(char32_t code)
{
    return code == U'\n' || (code >= 0x20 && code != 0x7F);
}

} // namespace

std::string textFromGame(std::string_view bytes)
{
    const bool utf8 = isValidUtf8(bytes);
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        if (utf8) {
            Utf8Char c = decodeUtf8(bytes);
            code = c.code;
            bytes.remove_prefix(c.length);
        } else {
            code = fromWindows1252(static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
        }
        if (shown(code))
            appendUtf8(text, code);
    }
    return text;
}

} // namespace zelvane
