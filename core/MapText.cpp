#include "core/MapText.h"

#include "base/GameText.h"
#include "base/Utf8.h"

#include <algorithm>

namespace zelvane {
namespace {

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t highBytes(std::string_view bytes)
{
    return static_cast<std::size_t>(std::count_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// What the non-ASCII characters of UTF-8 text are.
struct Characters {
    std::size_t nonAscii = 0;
    std::size_t hangul = 0;  // syllables
    bool hangulPair = false; // two syllables in a row: a word
    char32_t highest = 0;
};

bool isHangulSyllable(char32_t code)
{
    return code >= 0xAC00 && code <= 0xD7A3;
}

Characters charactersOf(std::string_view utf8)
{
    Characters found;
    char32_t last = 0;
    while (!utf8.empty()) {
        const Utf8Char c = decodeUtf8(utf8);
        utf8.remove_prefix(c.length);
        found.hangulPair = found.hangulPair || (isHangulSyllable(last) && isHangulSyllable(c.code));
        last = c.code;
        if (c.code < 0x80)
            continue;
        ++found.nonAscii;
        found.hangul += isHangulSyllable(c.code);
        found.highest = std::max(found.highest, c.code);
    }
    return found;
}

// Valid UTF-8 that is really 949 Hangul: a Korean pair of bytes is often a valid two-byte UTF-8 character
// ("Caf\u00E9" is "Caf" and a syllable in 949). Far better means only Hangul syllables, a word of two at
// least, where UTF-8 reads letters of the two-byte range.
bool farBetterAsKorean(std::string_view bytes, const CodePages& codePages)
{
    if (charactersOf(bytes).highest >= 0x800)
        return false;
    const std::optional<std::string> korean = codePages.toUtf8(bytes, CodePage::Korean);
    if (!korean)
        return false;
    const Characters read = charactersOf(*korean);
    return read.hangulPair && read.hangul == read.nonAscii;
}

bool isUtf8Text(std::string_view bytes, const CodePages& codePages)
{
    return isValidUtf8(bytes) && (isAscii(bytes) || !farBetterAsKorean(bytes, codePages));
}

// The bytes in UTF-8: UTF-8 as they are, else read in `legacy`, else in the other code page, else byte by
// byte in 1252 with U+FFFD for the bytes it leaves undefined.
std::string asText(std::string_view bytes, CodePage legacy, const CodePages& codePages)
{
    if (isValidUtf8(bytes) && (legacy == CodePage::Western || isUtf8Text(bytes, codePages)))
        return std::string(bytes);
    const CodePage other = legacy == CodePage::Korean ? CodePage::Western : CodePage::Korean;
    if (std::optional<std::string> text = codePages.toUtf8(bytes, legacy))
        return *text;
    if (std::optional<std::string> text = codePages.toUtf8(bytes, other))
        return *text;
    return codePages.toUtf8Replacing(bytes, CodePage::Western);
}

} // namespace

CodePage legacyCodePage(const std::vector<std::string_view>& strings, const CodePages& codePages)
{
    std::size_t korean = 0, western = 0;
    for (std::string_view bytes : strings) {
        if (isUtf8Text(bytes, codePages))
            continue;
        const std::optional<std::string> read = codePages.toUtf8(bytes, CodePage::Korean);
        if (!read || highBytes(bytes) <= 2) {
            ++western;
            continue;
        }
        const Characters characters = charactersOf(*read);
        korean += characters.hangul * 2 >= characters.nonAscii;
    }
    // With no Korean string at all, the classic Western default.
    return korean > 0 && korean >= western ? CodePage::Korean : CodePage::Western;
}

std::string mapText(std::string_view bytes, CodePage legacy, const CodePages& codePages)
{
    return withoutEditorCodes(asText(bytes, legacy, codePages));
}

std::string nameText(std::string_view bytes, const CodePages& codePages)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return asText(bytes, legacyCodePage({bytes}, codePages), codePages);
}

} // namespace zelvane
