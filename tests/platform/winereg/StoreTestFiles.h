/*
 * Shares the registry key paths and the binary whole-file read and write that the store tests use
 * to set up files and compare their bytes.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace zelvane::testing {

inline constexpr const char* kProgramKeyPath = "\\software\\StarcraftZelvane\\Ver3.0 BETA";
inline constexpr const char* kGameKeyPath = "\\SOFTWARE\\Blizzard Entertainment\\Starcraft";

// An unopenable file reads as empty.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace zelvane::testing
