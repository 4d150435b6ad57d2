#pragma once

#include "fakes/LauncherHomes.h"
#include "fakes/ProductDbBytes.h"

#include <filesystem>
#include <string>

namespace zelvane::testing {

// Where a home records the later edition's install: only one of the places that Battle.net and the game
// write, as each may be missing.
enum class InstallRecord { ProductDb, UninstallKey, InstallPath };

// The later edition installed by Battle.net in a prefix, as a home lays it out today.
struct LaterEditionHome {
    const char* name;
    // Lays out the home's launcher files and its prefix below `home`; returns the prefix.
    std::string (*make)(const std::string& home);
    const char* user;     // the prefix's user, whose documents folder holds the player's maps
    bool documentsLinked; // Wine's link to the player's own documents folder, ~/Documents
    bool ownDrive;        // the game installed on drive D:, ~/Disk, rather than in drive_c
};

// What a later-edition install holds, and where the player's maps are.
struct LaterEditionGame {
    std::string prefix;
    std::string install;   // the install folder
    std::string documents; // the prefix user's documents folder, as the prefix reaches it
};

// A Windows path as Battle.net writes it, with "/".
inline std::string slashed(std::string path)
{
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return path;
}

// The game installed in `prefix` by Battle.net, recorded only as `record` says, with one shipped map, one
// of the player's own and one downloaded from a game.
inline LaterEditionGame makeLaterEdition(const std::string& home, const std::string& prefix,
                                         const LaterEditionHome& layout, InstallRecord record)
{
    namespace fs = std::filesystem;
    const std::string drive = prefix + "/drive_c";
    const std::string windowsInstall =
        layout.ownDrive ? "D:\\StarCraft" : "C:\\Program Files (x86)\\StarCraft";
    const std::string install =
        layout.ownDrive ? home + "/Disk/StarCraft" : drive + "/Program Files (x86)/StarCraft";
    if (layout.ownDrive) {
        fs::create_directories(home + "/Disk");
        fs::create_directory_symlink(home + "/Disk", prefix + "/dosdevices/d:");
    }
    for (const char* file : {"/.build.info", "/StarCraft Launcher.exe", "/x86_64/StarCraft.exe",
                             "/x86/StarCraft.exe", "/Data/data/data.000", "/Maps/(2)Shipped.scm"})
        writeText(install + file, "x");
    const std::string users = drive + "/users/" + layout.user;
    fs::create_directories(users);
    if (layout.documentsLinked) {
        fs::create_directories(home + "/Documents");
        fs::create_directory_symlink(home + "/Documents", users + "/Documents");
    }
    const std::string documents = users + "/Documents";
    writeText(documents + "/StarCraft/Maps/(4)Own.scx", "x");
    writeText(documents + "/StarCraft/Maps/Download/(2)Downloaded.scm", "x");
    writeText(prefix + "/user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
              "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] "
              "1700000000\n\"Personal\"=\"C:\\\\users\\\\" +
                  std::string(layout.user) + "\\\\Documents\"\n");
    std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n";
    std::string where = "\"=\"";
    for (char c : windowsInstall)
        where += c == '\\' ? std::string("\\\\") : std::string(1, c);
    where += "\"\n";
    if (record == InstallRecord::InstallPath)
        reg += "\n[Software\\\\Wow6432Node\\\\Blizzard Entertainment\\\\Starcraft] 1\n\"InstallPath" + where;
    if (record == InstallRecord::UninstallKey)
        reg +=
            "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\StarCraft] "
            "1\n"
            "\"InstallLocation" +
            where;
    writeText(prefix + "/system.reg", reg);
    if (record == InstallRecord::ProductDb)
        writeText(drive + "/ProgramData/Battle.net/Agent/product.db",
                  productDbBytes({{"battle.net", "bna", "C:/Program Files (x86)/Battle.net"},
                                  {"s1", "s1", slashed(windowsInstall)}}));
    return {prefix, install, documents};
}

inline const LaterEditionHome kLaterEditionHomes[] = {
    {"Lutris's Battle.net prefix, an empty ~/.wine beside it",
     [](const std::string& home) {
         makeWinePrefix(home + "/.wine");
         std::string prefix = home + "/Games/battlenet";
         writeText(home + "/.local/share/lutris/games/battlenet-1700000000.yml",
                   "game:\n  exe: " + prefix +
                       "/drive_c/Program Files (x86)/Battle.net/Battle.net.exe\n  prefix: " + prefix +
                       "\nwine:\n  version: wine-ge-8-26-x86_64\n");
         writeText(home + "/.local/share/lutris/games/starcraft-remastered-battlenet-1700000100.yml",
                   "game:\n  args: --exec=\"launch s1\"\n  exe: " + prefix +
                       "/drive_c/Program Files (x86)/Battle.net/Battle.net.exe\n  prefix: " + prefix + "\n");
         makeWinePrefix(prefix);
         return prefix;
     },
     "player", true, false},
    {"a Bottles bottle, its Documents Wine's link to the player's",
     [](const std::string& home) {
         std::string prefix = home + "/.local/share/bottles/bottles/Battle.net";
         writeText(prefix + "/bottle.yml", "Name: Battle.net\nRunner: soda-9.0-1\n");
         makeWinePrefix(prefix);
         return prefix;
     },
     "player", true, false},
    {"Steam's Proton prefix of a non-Steam game, steamuser's own folder",
     [](const std::string& home) {
         std::string prefix =
             home + "/.local/share/Steam/steamapps/compatdata/" + std::to_string(kShortcut) + "/pfx";
         makeWinePrefix(prefix);
         return prefix;
     },
     "steamuser", false, false},
    {"Lutris's Battle.net prefix, the game on a drive of its own",
     [](const std::string& home) {
         std::string prefix = home + "/Games/battlenet";
         writeText(home + "/.local/share/lutris/games/battlenet-1700000000.yml",
                   "game:\n  prefix: " + prefix + "\nwine:\n  version: wine-ge-8-26-x86_64\n");
         makeWinePrefix(prefix);
         return prefix;
     },
     "player", false, true},
};

} // namespace zelvane::testing
