#include "platform/winereg/RegText.h"

#include "base/Ascii.h"
#include "base/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace zelvane::reg {
namespace {

// The control characters that have a letter escape, by code; '.' where there is none.
constexpr std::string_view kControlLetters = ".......abtnvfr.............e....";

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}
bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isEscapedByte(char32_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

bool isAsciiHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int digitValue(char c, int base)
{
    int value = hexDigit(c);
    return value < base ? value : -1;
}

void appendFormatted(std::string& out, const char* format, unsigned value)
{
    char buffer[16];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    out.append(buffer, static_cast<std::size_t>(length));
}

// A reader stops a \x escape after four hex digits at most, so the short form is safe only when no hex
// digit follows; an octal escape likewise takes at most three digits.
void appendEscaped(std::string& out, char16_t c, char32_t next, std::string_view specials)
{
    if (c > 127)
        return appendFormatted(out, isAsciiHexDigit(next) ? "\\x%04x" : "\\x%x", c);
    if (c < 32 && kControlLetters[c] != '.')
        return appendFormatted(out, "\\%c", static_cast<unsigned char>(kControlLetters[c]));
    if (c < 32)
        return appendFormatted(out, next >= '0' && next <= '7' ? "\\%03o" : "\\%o", c);
    if (c == '\\' || specials.find(static_cast<char>(c)) != std::string_view::npos)
        out += '\\';
    out += static_cast<char>(c);
}

// Reads up to `maxDigits` digits at `pos` into one code unit; `fallback` when there is none.
std::size_t readNumber(std::string_view text, std::size_t pos, int base, int maxDigits, char16_t fallback,
                       std::u16string& out)
{
    unsigned value = 0;
    int digits = 0;
    for (; digits < maxDigits && pos < text.size() && digitValue(text[pos], base) >= 0; ++digits, ++pos)
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(text[pos], base));
    out += digits > 0 ? static_cast<char16_t>(value) : fallback;
    return pos;
}

bool isEscapeLetter(char c)
{
    return c == 'x' || (c >= '0' && c <= '7') ||
           (c != '.' && kControlLetters.find(c) != std::string_view::npos);
}

// Decodes the escape whose letter is at `pos`; the index after it.
std::size_t readEscape(std::string_view text, std::size_t pos, std::u16string& out)
{
    char letter = text[pos];
    if (letter == 'x')
        return readNumber(text, pos + 1, 16, 4, u'x', out);
    if (letter >= '0' && letter <= '7')
        return readNumber(text, pos, 8, 3, 0, out);
    out += static_cast<char16_t>(kControlLetters.find(letter));
    return pos + 1;
}

} // namespace

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::u16string toUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        Utf8Char next = decodeUtf8(bytes);
        appendUtf16(out, next.valid ? next.code : 0xDC00 + next.code);
        bytes.remove_prefix(next.length);
    }
    return out;
}

std::string fromUtf16(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1]))
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        else if (isEscapedByte(unit))
            out += static_cast<char>(unit - 0xDC00);
        else
            appendUtf8(out, isSurrogate(unit) ? 0xFFFD : unit);
    }
    return out;
}

char16_t foldCase(char16_t unit)
{
    return unit < 0x80 ? static_cast<char16_t>(asciiLower(static_cast<char>(unit))) : unit;
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

void splitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& parts)
{
    parts.clear();
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find(u'\\', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
}

void appendEscapedText(std::string& out, std::u16string_view units, std::string_view specials)
{
    for (std::size_t i = 0; i < units.size(); ++i)
        appendEscaped(out, units[i], i + 1 < units.size() ? units[i + 1] : 0, specials);
}

std::size_t unescapeText(std::string_view text, char end, std::u16string& out)
{
    std::string plain; // unescaped bytes, UTF-8 where well-formed
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] != end) {
        if (static_cast<unsigned char>(text[pos]) < 0x80 && text[pos] != '\\' && plain.empty()) {
            out += static_cast<char16_t>(text[pos++]); // plain ASCII, the common case, needs no decoding
            continue;
        }
        bool escape = text[pos] == '\\' && pos + 1 < text.size();
        if (escape && isEscapeLetter(text[pos + 1])) {
            out += toUtf16(plain);
            plain.clear();
            pos = readEscape(text, pos + 1, out);
            continue;
        }
        // Any other escaped character stands for itself.
        pos += escape ? 1 : 0;
        if (static_cast<unsigned char>(text[pos]) < 0x80 && plain.empty())
            out += static_cast<char16_t>(text[pos++]);
        else
            plain += text[pos++];
    }
    if (!plain.empty())
        out += toUtf16(plain);
    return pos < text.size() ? pos + 1 : std::string_view::npos;
}

} // namespace zelvane::reg
