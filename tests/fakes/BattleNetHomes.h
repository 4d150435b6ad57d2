#pragma once

#include "fakes/FakeWinePrefix.h"
#include "fakes/LauncherHomes.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::testing {

// The later edition as Battle.net installs it in `prefix`: the install with .build.info, Data\, Maps\ and
// its programs in x86\ and x86_64\; Battle.net in its own folder (`battleNet`, below drive_c, "/" between
// its parts; none when empty). Returns the path of x86_64\StarCraft.exe, the program a player picks.
inline std::string
laterEditionIn(const std::string& prefix,
               const std::string& battleNet = "Program Files (x86)/Battle.net/Battle.net.exe")
{
    namespace fs = std::filesystem;
    const std::string install = makeWinePrefix(prefix, "Program Files (x86)/StarCraft");
    writeText(install + "/.build.info", "Branch!STRING:0|Active!DEC:1\n");
    for (const char* folder : {"Data/data", "Maps/Ladder", "x86"})
        fs::create_directories(install + "/" + folder);
    writeText(install + "/x86/StarCraft.exe", "MZ");
    writeText(install + "/x86_64/StarCraft.exe", "MZ");
    if (!battleNet.empty())
        writeText(prefix + "/drive_c/" + battleNet, "MZ");
    return install + "/x86_64/StarCraft.exe";
}

// A row of Lutris's games table, as its own database keeps it.
struct LutrisRow {
    std::string slug;
    std::string configpath; // the game file's name without ".yml"
    std::string service;
    std::string serviceId;
};

// Lutris's database, pga.db, with the games table's columns that matter here.
inline void writeLutrisDatabase(const std::string& path, const std::vector<LutrisRow>& rows)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sqlite3* opened = nullptr;
    if (sqlite3_open(path.c_str(), &opened) != SQLITE_OK)
        throw std::runtime_error("cannot make " + path);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    sqlite3_exec(
        db.get(),
        "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, installer_slug TEXT, "
        "runner TEXT, directory TEXT, installed INTEGER, configpath TEXT, service TEXT, service_id TEXT)",
        nullptr, nullptr, nullptr);
    for (const LutrisRow& row : rows) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.get(),
                           "INSERT INTO games (slug, runner, installed, configpath, service, service_id) "
                           "VALUES (?, 'wine', 1, ?, ?, ?)",
                           -1, &statement, nullptr);
        int column = 1;
        for (const std::string* text : {&row.slug, &row.configpath, &row.service, &row.serviceId})
            sqlite3_bind_text(statement, column++, text->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
}

// A prefix as umu-run leaves it: `pfx` a link to the prefix itself, `tracked_files`, and with a Proton
// build, the `config_info` that build wrote (its version, then its font and library folders).
inline void makeUmuPrefix(const std::string& prefix, const std::string& protonBuild = {})
{
    namespace fs = std::filesystem;
    fs::create_directories(prefix);
    fs::create_directory_symlink(fs::absolute(prefix), prefix + "/pfx");
    writeText(prefix + "/tracked_files", "drive_c/windows/system32/d3d11.dll\n");
    if (protonBuild.empty())
        return;
    writeText(prefix + "/config_info",
              "GE-Proton9-20\n" + protonBuild + "/files/share/fonts/\n" + protonBuild + "/files/lib/\n");
    writeProgram(protonBuild + "/proton");
}

} // namespace zelvane::testing
