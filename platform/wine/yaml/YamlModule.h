#pragma once

// What the YAML module (zelvane-yaml.so, yaml-cpp behind it) offers the program, which loads it the first
// time a launcher's file is read: loading yaml-cpp and the stream objects it sets up costs every start
// about 0.6 MB of memory, for files only the game's location and the launch look at. Plain C functions, so
// that they are found by name; no exception leaves them.
#include <cstddef>
#include <string>
#include <string_view>

namespace zelvane::yaml {

// The document in `text`; nullptr when it is not YAML (nor JSON, which YAML reads too).
using ParseFunction = void* (*)(const char* text, std::size_t size);
// The plain value reached from `document` through `keys` (`count` of them), one mapping after another, in
// `value`; empty when any is missing or the value is not a plain one.
using TextFunction = void (*)(const void* document, const std::string_view* keys, std::size_t count,
                              std::string* value);
using FreeFunction = void (*)(void* document);

inline constexpr const char* kParseName = "zelvane_yaml_parse";
inline constexpr const char* kTextName = "zelvane_yaml_text";
inline constexpr const char* kFreeName = "zelvane_yaml_free";

} // namespace zelvane::yaml
