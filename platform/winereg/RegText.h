#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::reg {

// The program's texts are byte strings, usually UTF-8; the registry holds UTF-16. Bytes that are not part
// of well-formed UTF-8 travel as the lone surrogates U+DC80..U+DCFF, so any byte string comes back exactly.
std::u16string toUtf16(std::string_view bytes);
// The way back. A lone surrogate outside U+DC80..U+DCFF has no byte form and reads as U+FFFD.
std::string fromUtf16(std::u16string_view units);

// The value of an ASCII hex digit; -1 for any other character.
int hexDigit(char c);

// Registry names compare without regard to ASCII case.
char16_t foldCase(char16_t unit);
bool sameName(std::u16string_view a, std::u16string_view b);

// The parts of a key path ("a\b", "\a\b"), its empty parts left out, into `parts`. Program paths and
// the names in the file both go through here, as UTF-16.
void splitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& parts);

// The quoted-string form of the registry file: ASCII only, with `specials` and "\" escaped by "\".
void appendEscapedText(std::string& out, std::u16string_view units, std::string_view specials);
// Reads an escaped string that ends at an unescaped `end`; the index just past `end`, or npos when the
// string does not end on this line.
std::size_t unescapeText(std::string_view text, char end, std::u16string& out);

} // namespace zelvane::reg
