#include "base/Utf8.h"

namespace zelvane {
namespace {

// How many bytes the sequence that `lead` starts has; 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The second byte's range is narrower after some leads: it rules out overlong forms, surrogates and
// code points past U+10FFFF.
bool continues(unsigned char lead, std::size_t index, unsigned char byte)
{
    unsigned char low = 0x80, high = 0xBF;
    if (index == 1) {
        low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
        high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
    }
    return byte >= low && byte <= high;
}

} // namespace

Utf8Char decodeUtf8(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t size = sequenceLength(lead);
    const Utf8Char alone{lead, 1, size == 1};
    if (size <= 1 || size > bytes.size())
        return alone;
    char32_t code = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!continues(lead, i, byte))
            return alone;
        code = (code << 6) | (byte & 0x3F);
    }
    return {code, size, true};
}

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const Utf8Char ch = decodeUtf8(bytes);
        if (!ch.valid)
            return false;
        bytes.remove_prefix(ch.length);
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int trailing = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    static constexpr unsigned char kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLeadMarks[trailing] | (code >> (6 * trailing)));
    for (int shift = 6 * (trailing - 1); shift >= 0; shift -= 6)
        out += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
}

} // namespace zelvane
