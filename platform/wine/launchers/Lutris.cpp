// Lutris: a game file for each game (games/<slug>-<time>.yml) names its prefix and its wine runner's
// version; it starts a game by its slug.
#include "platform/wine/YamlFile.h"
#include "platform/wine/launchers/LauncherPlaces.h"

#include <algorithm>
#include <optional>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using namespace launchers;

const char* const kFlatpak = "/.var/app/net.lutris.Lutris";

struct LutrisGame {
    std::string slug;        // the game's name in "lutris:rungame/<slug>"
    std::string prefix;      // an absolute path
    std::string wineVersion; // the name of a Lutris wine runner; empty when the game names none
};

// Lutris names a game file "<slug>-<seconds>.yml".
std::string slugOf(const fs::path& file)
{
    const std::string stem = file.stem().string();
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash + 1 == stem.size() ||
        !std::all_of(stem.begin() + dash + 1, stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return stem;
    return stem.substr(0, dash);
}

// The games of the game files in `configFolder`/games that name a prefix, in file name order.
std::vector<LutrisGame> lutrisGames(const std::string& configFolder, const std::string& home)
{
    std::vector<LutrisGame> games;
    for (const fs::path& file : filesIn(configFolder + "/games", ".yml")) {
        const std::optional<YamlFile> yaml = YamlFile::read(file.string());
        if (!yaml)
            continue;
        // Lutris keeps the prefix with the game's own settings; "wine" is where its runner's settings go.
        std::string prefix = yaml->text({"game", "prefix"});
        if (prefix.empty())
            prefix = yaml->text({"wine", "prefix"});
        if (std::string path = absolutePath(home, prefix); !path.empty())
            games.push_back({slugOf(file), std::move(path), yaml->text({"wine", "version"})});
    }
    return games;
}

// The wine version Lutris gives games that name none (`configFolder`/runners/wine.yml); empty for none.
std::string defaultWineVersion(const std::string& configFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(configFolder + "/runners/wine.yml");
    return yaml ? yaml->text({"wine", "version"}) : std::string();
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

    std::vector<std::string> command(const LauncherPrefix& owner, const std::string&,
                                     const ProgramFinder& find) const override
    {
        if (!isPlainId(owner.id))
            return {};
        return launcherRun(find, owner.packaging, "lutris", {"run", "net.lutris.Lutris"},
                           {"lutris:rungame/" + owner.id});
    }

private:
    // Lutris 0.5.15 and later keep everything in their data folder unless the old config folder exists.
    void add(PrefixList& list, const WineHome& home, const Xdg& xdg, Packaging packaging) const
    {
        const std::string data = xdg.data + "/lutris";
        const std::string config = isFolder(xdg.config + "/lutris") ? xdg.config + "/lutris" : data;
        const std::string defaultVersion = defaultWineVersion(config);
        for (LutrisGame& game : lutrisGames(config, home.home)) {
            const std::string version = game.wineVersion.empty() ? defaultVersion : game.wineVersion;
            // With no version chosen anywhere, Lutris runs the game with its Proton build through umu.
            const bool proton = version.empty() || namesProton(version);
            std::string wine = proton ? std::string() : runnerWine(data + "/runners/wine", version);
            list.add(
                {std::move(game.prefix), this, packaging, std::move(game.slug), proton, std::move(wine)});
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
