#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace zelvane::testing {

// Makes a Wine prefix at `prefix` as Wine lays it out: drive C: a link to drive_c, and a system.reg with
// `otherKeys` keys of other programs. With a `gameFolder` (below drive_c, "/" between its parts), the
// folder exists and the registry records the game there, as its installer does. Returns the game folder's
// full path, or the prefix's without one.
inline std::string makeWinePrefix(const std::string& prefix, const std::string& gameFolder = {},
                                  int otherKeys = 0)
{
    namespace fs = std::filesystem;
    fs::create_directories(prefix + "/dosdevices");
    fs::create_directories(prefix + "/drive_c/" + gameFolder);
    std::error_code ignored;
    fs::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:", ignored);
    std::ofstream reg(prefix + "/system.reg", std::ios::binary | std::ios::trunc);
    reg << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n";
    // Other programs' keys, about 100 bytes each: a real prefix's system.reg holds megabytes of them.
    for (int i = 0; i < otherKeys; ++i)
        reg << "\n[Software\\\\Classes\\\\CLSID\\\\{" << 10'000'000 + i
            << "-0000-0000-C000-000000000046}] 1700000000\n#time=1d9f0c2b3a4e5f6\n@=\"Some component\"\n";
    if (gameFolder.empty())
        return prefix;
    std::string windows = gameFolder;
    for (char& c : windows)
        c = c == '/' ? '\\' : c;
    reg << "\n[Software\\\\Blizzard Entertainment\\\\Starcraft] 1700000000\n\"InstallPath\"=\"C:\\\\";
    for (char c : windows)
        reg << (c == '\\' ? "\\\\" : std::string(1, c));
    reg << "\"\n";
    return prefix + "/drive_c/" + gameFolder;
}

} // namespace zelvane::testing
