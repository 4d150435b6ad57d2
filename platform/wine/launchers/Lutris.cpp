// Lutris: a game file for each game (games/<slug>-<time>.yml) names its prefix and its wine runner's
// version; its database (pga.db) has the game's slug, by which it starts the game.
#include "platform/wine/YamlFile.h"
#include "platform/wine/launchers/LauncherPlaces.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using namespace launchers;

const char* const kFlatpak = "/.var/app/net.lutris.Lutris";

// Far more games than anyone installs; a database with more is read that far.
constexpr std::size_t kMaxDatabaseGames = 100'000;

struct LutrisGame {
    std::string slug;           // the game's name in "lutris:rungame/<slug>"
    std::string prefix;         // an absolute path
    std::string wineVersion;    // the name of a Lutris wine runner; empty when the game names none
    bool battleNetGame = false; // the game that Lutris's Battle.net service added for Battle.net to start
};

// What Lutris's database says of a game, by the name of its game file.
struct DatabaseGame {
    std::string slug;
    bool battleNetGame = false;
};

std::string column(sqlite3_stmt* row, int index)
{
    const unsigned char* text = sqlite3_column_text(row, index);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The games of the database at `path` by their "configpath"; none when it cannot be read. It is opened
// read-only and defensively: Lutris may be writing it, and its contents are not ours to trust.
std::map<std::string, DatabaseGame> databaseGames(const std::string& path)
{
    std::map<std::string, DatabaseGame> games;
    sqlite3* opened = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    if (result != SQLITE_OK)
        return games;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db.get(), 200);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT configpath, slug, service, service_id FROM games", -1, &prepared,
                       nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> row(prepared, sqlite3_finalize);
    while (row && games.size() < kMaxDatabaseGames && sqlite3_step(row.get()) == SQLITE_ROW)
        games[column(row.get(), 0)] = {column(row.get(), 1),
                                       column(row.get(), 2) == "battlenet" && column(row.get(), 3) == "s1"};
    return games;
}

// Lutris names a game file "<slug>-<seconds>.yml".
std::string slugOf(const fs::path& file)
{
    std::string stem = file.stem().string();
    const std::size_t dash = stem.rfind('-');
    const std::string_view seconds =
        dash == std::string::npos ? std::string_view() : std::string_view(stem).substr(dash + 1);
    if (seconds.empty() ||
        !std::all_of(seconds.begin(), seconds.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return stem;
    return stem.substr(0, dash);
}

// Without the database: the game file's name, less the "-battlenet" that Lutris's Battle.net service puts
// after the slug of each game it adds, which its arguments tell.
void nameFromFile(LutrisGame& game, const fs::path& file, const YamlFile& yaml)
{
    const std::string suffix = "-battlenet";
    game.slug = slugOf(file);
    game.battleNetGame = yaml.text({"game", "args"}).find("launch s1") != std::string::npos;
    if (game.battleNetGame && game.slug.ends_with(suffix) && game.slug.size() > suffix.size())
        game.slug.resize(game.slug.size() - suffix.size());
}

// The games of the game files in `configFolder`/games that name a prefix, in file name order, their slugs
// from the database where it has them: the Battle.net service's game files are not named after them.
std::vector<LutrisGame> lutrisGames(const std::string& configFolder, const std::string& database,
                                    const std::string& home)
{
    std::vector<LutrisGame> games;
    const std::map<std::string, DatabaseGame> known = databaseGames(database);
    for (const fs::path& file : filesIn(configFolder + "/games", ".yml")) {
        const std::optional<YamlFile> yaml = YamlFile::read(file.string());
        if (!yaml)
            continue;
        // Lutris keeps the prefix with the game's own settings; "wine" is where its runner's settings go.
        std::string prefix = yaml->text({"game", "prefix"});
        if (prefix.empty())
            prefix = yaml->text({"wine", "prefix"});
        std::string path = absolutePath(home, prefix);
        if (path.empty())
            continue;
        LutrisGame game{{}, std::move(path), yaml->text({"wine", "version"}), false};
        const auto entry = known.find(file.stem().string());
        if (entry != known.end() && !entry->second.slug.empty()) {
            game.slug = entry->second.slug;
            game.battleNetGame = entry->second.battleNetGame;
        } else {
            nameFromFile(game, file, *yaml);
        }
        games.push_back(std::move(game));
    }
    return games;
}

// The wine version Lutris gives games that name none (`configFolder`/runners/wine.yml); empty for none.
std::string defaultWineVersion(const std::string& configFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(configFolder + "/runners/wine.yml");
    return yaml ? yaml->text({"wine", "version"}) : std::string();
}

// The slug of the Battle.net service's game in `prefix`, by whatever path its game file names it.
std::string battleNetGameIn(const std::vector<LutrisGame>& games, const std::string& prefix)
{
    for (const LutrisGame& game : games) {
        std::error_code error;
        if (game.battleNetGame && fs::equivalent(game.prefix, prefix, error))
            return game.slug;
    }
    return {};
}

class Lutris final : public LauncherModule {
public:
    const char* name() const override { return "Lutris"; }

    // Each folder of ~/Games first, where Lutris installs by default, then the prefixes its game files name.
    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        list.addEach(home.home + "/Games");
        add(list, home, nativeXdg(home), Packaging::Native);
        add(list, home, flatpakXdg(home, kFlatpak), Packaging::Flatpak);
    }

    // The game Battle.net starts has an entry of its own; Battle.net's entry would only open Battle.net.
    LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget& target,
                            const ProgramFinder& find) const override
    {
        const std::string& slug =
            target.throughBattleNet && !owner.battleNetGameId.empty() ? owner.battleNetGameId : owner.id;
        if (!isPlainId(slug))
            return refusedId(owner, "game's name", slug);
        return {launcherRun(find, owner.packaging, "lutris", {"run", "net.lutris.Lutris"},
                            {"lutris:rungame/" + slug}),
                {},
                {}};
    }

private:
    // Lutris 0.5.15 and later keep everything in their data folder unless the old config folder exists.
    void add(PrefixList& list, const WineHome& home, const Xdg& xdg, Packaging packaging) const
    {
        const std::string data = xdg.data + "/lutris";
        const std::string config = isFolder(xdg.config + "/lutris") ? xdg.config + "/lutris" : data;
        const std::string defaultVersion = defaultWineVersion(config);
        const std::vector<LutrisGame> games = lutrisGames(config, data + "/pga.db", home.home);
        for (const LutrisGame& game : games) {
            const std::string version = game.wineVersion.empty() ? defaultVersion : game.wineVersion;
            // With no version chosen anywhere, Lutris runs the game with its Proton build through umu.
            const bool proton = version.empty() || namesProton(version);
            std::string wine = proton ? std::string() : runnerWine(data + "/runners/wine", version);
            list.add({game.prefix, this, packaging, game.slug, proton, std::move(wine),
                      battleNetGameIn(games, game.prefix)});
        }
    }
};

} // namespace

const LauncherModule& lutrisLauncher()
{
    static const Lutris lutris;
    return lutris;
}

} // namespace zelvane
