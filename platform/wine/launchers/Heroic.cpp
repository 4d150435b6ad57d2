// Heroic: a game file for each game (GamesConfig/<app name>.json) names its prefix and its Wine or Proton;
// it starts a game by a link the desktop hands it.
#include "platform/wine/YamlFile.h"
#include "platform/wine/launchers/LauncherPlaces.h"

#include <optional>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using namespace launchers;

const char* const kFlatpak = "/.var/app/com.heroicgameslauncher.hgl";

struct HeroicGame {
    std::string appName;
    std::string prefix;   // an absolute path
    std::string wineBin;  // wineVersion.bin: the Wine or Proton program; empty when the file names none
    std::string wineType; // wineVersion.type: "wine", "proton", ...
};

std::vector<HeroicGame> heroicGames(const std::string& configFolder, const std::string& home)
{
    std::vector<HeroicGame> games;
    for (const fs::path& file : filesIn(configFolder + "/GamesConfig", ".json")) {
        const std::string appName = file.stem().string();
        const std::optional<YamlFile> json = YamlFile::read(file.string());
        if (!json)
            continue;
        if (std::string prefix = absolutePath(home, json->text({appName, "winePrefix"})); !prefix.empty())
            games.push_back({appName, std::move(prefix), json->text({appName, "wineVersion", "bin"}),
                             json->text({appName, "wineVersion", "type"})});
    }
    return games;
}

class Heroic final : public LauncherModule {
public:
    const char* name() const override { return "Heroic"; }

    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        add(list, home, nativeXdg(home), Packaging::Native);
        add(list, home, flatpakXdg(home, kFlatpak), Packaging::Flatpak);
        list.addEach(home.home + "/Games/Heroic/Prefixes");
        // Where Heroic puts them since it keeps prefixes per Wine flavour.
        list.addEach(home.home + "/Games/Heroic/Prefixes/default");
    }

    LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget&,
                            const ProgramFinder& find) const override
    {
        if (!isPlainId(owner.id))
            return refusedId(owner, "game's app name", owner.id);
        // Heroic takes its links from the desktop; it has to be there to answer.
        const bool flatpak = owner.packaging == Packaging::Flatpak;
        std::string opener = find("xdg-open");
        if (find(flatpak ? "flatpak" : "heroic").empty() || opener.empty())
            return {};
        return {{std::move(opener), "heroic://launch/" + owner.id}, {}, {}};
    }

private:
    void add(PrefixList& list, const WineHome& home, const Xdg& xdg, Packaging packaging) const
    {
        for (HeroicGame& game : heroicGames(xdg.config + "/heroic", home.home)) {
            // Heroic's default on Linux is Proton; only a Wine build it names is a plain Wine.
            const bool proton = game.wineType != "wine" || namesProton(game.wineBin);
            // The file names the program by its full path: only a Wine's own program is taken for one.
            const std::string binName = fs::path(game.wineBin).filename().string();
            const bool isWine = (binName == "wine" || binName == "wine64") && isProgram(game.wineBin);
            const std::string wine = proton || !isWine ? std::string() : game.wineBin;
            // Proton keeps the Wine prefix in pfx/ below the folder it is given, unless umu ran it.
            for (const std::string& prefix : {game.prefix + "/pfx", game.prefix})
                list.add({prefix, this, packaging, game.appName, proton, wine, {}});
        }
    }
};

} // namespace

const LauncherModule& heroicLauncher()
{
    static const Heroic heroic;
    return heroic;
}

} // namespace zelvane
