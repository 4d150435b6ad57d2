#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Case folding of the ASCII letters only. It is done by hand to keep the locale out of it: tolower() folds
// Latin-1 bytes in some locales and would tear UTF-8 sequences apart.

// `c` in lower case when it is an ASCII capital, else `c` itself.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `c` in upper case when it is an ASCII small letter, else `c` itself.
constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII small letters in upper case; every other byte unchanged.
std::string toAsciiUpper(std::string_view text);
// `text` with its ASCII capitals in lower case; every other byte unchanged.
std::string toAsciiLower(std::string_view text);
// Whether `a` and `b` are the same bytes once ASCII letters are folded.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace zelvane
