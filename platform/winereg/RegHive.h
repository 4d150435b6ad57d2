#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

using KeyPath = std::vector<std::u16string>;

// One "[...]" section of a registry file.
struct Key {
    KeyPath path;                     // from the root
    std::string stamp;                // seconds since 1970 after the "]", as read; empty when absent
    std::vector<std::string> options; // the "#..." lines that follow the section's header
    std::vector<Value> values;
};

// A whole registry file. A key without a section of its own exists when a section lies below it.
struct Hive {
    std::vector<std::string> preamble; // "#" and ";" lines before the first section, such as "#arch="
    std::vector<Key> keys;
};

// Reads a file in the registry's text format; nothing when any line is not understood, so that a file
// which would lose data is never rewritten.
std::optional<Hive> parseHive(std::string_view text);
std::string formatHive(const Hive& hive);

// A program key path such as "\Software\Maker"; its empty parts are ignored.
KeyPath splitKeyPath(std::string_view path);
bool keyExists(const Hive& hive, const KeyPath& path);
// The section of `path`, added when the key has none.
Key& ensureKey(Hive& hive, const KeyPath& path);
// The values of `path`; none when the key has no section.
std::vector<Value> valuesOf(const Hive& hive, const KeyPath& path);

const Value* findValue(const std::vector<Value>& values, std::u16string_view name);
// Replaces the value of that name, keeping the name's stored case, or adds it.
void setValue(Key& key, Value value);
// Records that the key changed at `when`.
void touch(Key& key, std::chrono::system_clock::time_point when);

// The stored form of a text value, and the text of a text or expandable text value (nothing otherwise).
std::string textData(std::u16string_view text);
std::optional<std::u16string> textOf(const Value& value);

} // namespace zelvane::reg
