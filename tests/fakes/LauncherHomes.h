#pragma once

#include "fakes/FakeWinePrefix.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::testing {

// The game installed through a launcher, in a home laid out as that launcher lays it out today.
struct LauncherLayout {
    const char* name;
    // Lays out the launcher's folders and files below `home`, the game's prefix below `elsewhere` (another
    // disk, a folder of the player's choice) unless the launcher keeps it in the home; with `data` the
    // XDG data folder. Returns the game folder.
    std::string (*make)(const std::string& home, const std::string& elsewhere, const std::string& data);
    // How the launcher is asked to start the game's program: the command's name, then its arguments,
    // "PROGRAM" standing for the program's path.
    std::vector<std::string> launch;
};

inline void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A program that does nothing, for the runners' Wine builds.
inline void writeProgram(const std::string& path)
{
    writeText(path, "#!/bin/sh\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The game, with its program, in a new prefix; a prefix without the game is looked at before it.
inline std::string gameInPrefix(const std::string& home, const std::string& prefix)
{
    makeWinePrefix(home + "/Games/other-game");
    std::string game = makeWinePrefix(prefix, "Program Files/StarCraft");
    writeText(game + "/StarCraft.exe", "MZ");
    return game;
}

// A non-Steam game's compatdata number (top bit set), and the id Steam starts it by.
inline constexpr std::uint64_t kShortcut = 3'000'000'000;
inline const std::string kShortcutGameId = std::to_string((kShortcut << 32) | 0x02000000);

inline const LauncherLayout kLauncherLayouts[] = {
    {"Lutris, its data folder",
     [](const std::string& home, const std::string& elsewhere, const std::string& data) {
         // Lutris 0.5.15 and later, installed new: no ~/.config/lutris at all.
         writeText(data + "/lutris/games/starcraft-1700000000.yml",
                   "game:\n  exe: " + elsewhere +
                       "/sc/drive_c/Program Files/StarCraft/StarCraft.exe\n  prefix: " + elsewhere +
                       "/sc\nwine:\n  version: lutris-GE-8\n");
         writeProgram(data + "/lutris/runners/wine/lutris-GE-8/bin/wine");
         return gameInPrefix(home, elsewhere + "/sc");
     },
     {"lutris", "lutris:rungame/starcraft"}},
    {"Lutris, the old config folder",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         writeText(home + "/.config/lutris/games/starcraft-1700000000.yml",
                   "game:\n  prefix: " + elsewhere + "/sc\nwine:\n  version: lutris-7.2\n");
         return gameInPrefix(home, elsewhere + "/sc");
     },
     {"lutris", "lutris:rungame/starcraft"}},
    {"Lutris, Flatpak",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         writeText(home + "/.var/app/net.lutris.Lutris/data/lutris/games/brood-war-1700000000.yml",
                   "game:\n  prefix: " + elsewhere + "/bw\n");
         return gameInPrefix(home, elsewhere + "/bw");
     },
     {"flatpak", "run", "net.lutris.Lutris", "lutris:rungame/brood-war"}},
    {"Steam, Flatpak, a second library",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         const std::string steam = home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam";
         std::filesystem::create_directories(steam + "/steamapps/compatdata/228980/pfx");
         writeText(steam + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam +
                       "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + elsewhere +
                       "/SteamLibrary\"\n\t\t\"label\"\t\t\"\"\n\t}\n}\n");
         return gameInPrefix(home, elsewhere + "/SteamLibrary/steamapps/compatdata/" +
                                       std::to_string(kShortcut) + "/pfx");
     },
     {"flatpak", "run", "com.valvesoftware.Steam", "steam://rungameid/" + kShortcutGameId}},
    {"Steam, Snap, a second library",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         writeText(home + "/snap/steam/common/.local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + elsewhere +
                       "/Steam Games\"\n\t}\n}\n");
         return gameInPrefix(home, elsewhere + "/Steam Games/steamapps/compatdata/" +
                                       std::to_string(kShortcut) + "/pfx");
     },
     {"steam", "steam://rungameid/" + kShortcutGameId}},
    {"Heroic, Proton's pfx/",
     [](const std::string& home, const std::string&, const std::string&) {
         writeText(
             home + "/.config/heroic/GamesConfig/Starcraft.json",
             "{\n  \"Starcraft\": {\n    \"winePrefix\": \"~/Games/Heroic/Prefixes/default/StarCraft\",\n"
             "    \"wineVersion\": {\n      \"bin\": \"/opt/proton/proton\",\n      \"name\": \"Proton\",\n"
             "      \"type\": \"proton\"\n    }\n  },\n  \"version\": \"v0\",\n  \"explicit\": true\n}\n");
         return gameInPrefix(home, home + "/Games/Heroic/Prefixes/default/StarCraft/pfx");
     },
     {"xdg-open", "heroic://launch/Starcraft"}},
    {"Heroic, a prefix of the player's choice, umu",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         writeText(home + "/.config/heroic/GamesConfig/Starcraft.json",
                   "{\"Starcraft\":{\"winePrefix\":\"" + elsewhere +
                       "/heroic/StarCraft\",\"wineVersion\":{\"bin\":\"/opt/ge-proton/"
                       "proton\",\"type\":\"proton\"}},"
                       "\"version\":\"v0\"}");
         return gameInPrefix(home, elsewhere + "/heroic/StarCraft");
     },
     {"xdg-open", "heroic://launch/Starcraft"}},
    {"Bottles, made in another folder",
     [](const std::string& home, const std::string& elsewhere, const std::string& data) {
         writeText(data + "/bottles/bottles/StarCraft/placeholder.yml",
                   "Path: " + elsewhere + "/StarCraft\n");
         writeText(elsewhere + "/StarCraft/bottle.yml", "Name: StarCraft\nRunner: soda-7.0-9\n");
         return gameInPrefix(home, elsewhere + "/StarCraft");
     },
     {"bottles-cli", "run", "-b", "StarCraft", "-e", "PROGRAM"}},
    {"Bottles, Flatpak, a moved bottles folder",
     [](const std::string& home, const std::string& elsewhere, const std::string&) {
         writeText(home + "/.var/app/com.usebottles.bottles/data/bottles/data.yml",
                   "custom_bottles_path: " + elsewhere + "/My Bottles\nfunding_dialog_dismissed: true\n");
         writeText(elsewhere + "/My Bottles/Brood-War/bottle.yml", "Name: Brood War\nRunner: caffe-7.20\n");
         return gameInPrefix(home, elsewhere + "/My Bottles/Brood-War");
     },
     {"flatpak", "run", "--command=bottles-cli", "com.usebottles.bottles", "run", "-b", "Brood War", "-e",
      "PROGRAM"}},
    {"PlayOnLinux, its own Wine",
     [](const std::string& home, const std::string&, const std::string&) {
         writeText(home + "/.PlayOnLinux/wineprefix/StarCraft/playonlinux.cfg", "ARCH=x86\nVERSION=8.0\n");
         return gameInPrefix(home, home + "/.PlayOnLinux/wineprefix/StarCraft");
     },
     {"HOME/.PlayOnLinux/wine/linux-x86/8.0/bin/wine", "PROGRAM"}},
};

inline const LauncherLayout& launcherLayout(std::string_view name)
{
    for (const LauncherLayout& layout : kLauncherLayouts)
        if (name == layout.name)
            return layout;
    throw std::out_of_range("no launcher layout " + std::string(name));
}

} // namespace zelvane::testing
