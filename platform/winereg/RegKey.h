#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A registry key and its values as the program holds them, apart from any file.
namespace zelvane::reg {

// The value types the program tells apart; any other number is kept and written back as it came.
inline constexpr std::uint32_t kTypeText = 1;
inline constexpr std::uint32_t kTypeExpandText = 2;
inline constexpr std::uint32_t kTypeBinary = 3;
inline constexpr std::uint32_t kTypeDword = 4;
inline constexpr std::uint32_t kTypeMultiText = 7;

// One named value; `data` holds the bytes as the registry stores them (texts in UTF-16LE with their
// terminator). The empty name is the key's default value.
struct Value {
    std::u16string name;
    std::uint32_t type = kTypeText;
    std::string data;
    std::vector<std::string> notes; // the ";" lines just before it, as read, without their line ending
};

using KeyPath = std::vector<std::u16string>;

// One key read in full: its "[...]" sections merged, as the registry reads them.
struct Key {
    KeyPath path;                     // from the root
    std::string stamp;                // seconds since 1970 after the "]", as read; empty when absent
    std::vector<std::string> options; // the "#..." lines that follow the section's header
    std::vector<Value> values;
    std::vector<std::string> closingNotes; // the ";" lines after its last value
    std::string newline = "\n";            // how its lines end: "\r\n" in a file written on Windows
};

// The value of that name (names compare without regard to ASCII case), or null.
const Value* findValue(const std::vector<Value>& values, std::u16string_view name);

} // namespace zelvane::reg
