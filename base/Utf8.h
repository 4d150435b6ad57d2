#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvane {

// File names and window titles are bytes that are usually, but not always, UTF-8.

// One character read from the front of a byte string.
struct Utf8Char {
    char32_t code = 0;      // the code point; the byte itself when `valid` is false
    std::size_t length = 0; // bytes taken: the whole sequence, or 1 for a byte that starts none
    bool valid = false;     // whether the bytes were a well-formed, shortest UTF-8 sequence
};

// The character at the front of `bytes` (which must not be empty). Overlong forms, surrogates, code points
// past U+10FFFF and cut-off sequences are not valid; each of their bytes is then read alone.
Utf8Char decodeUtf8(std::string_view bytes);
// Whether all of `bytes` is well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// Appends `code` (at most U+10FFFF, no surrogate) to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t code);

} // namespace zelvane
