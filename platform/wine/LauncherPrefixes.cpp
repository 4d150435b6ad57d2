#include "platform/wine/LauncherPrefixes.h"

#include "base/Ascii.h"
#include "platform/wine/LauncherFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

using Identity = std::pair<dev_t, ino_t>;

const char* const kLutrisFlatpak = "/.var/app/net.lutris.Lutris";
const char* const kBottlesFlatpak = "/.var/app/com.usebottles.bottles";
const char* const kHeroicFlatpak = "/.var/app/com.heroicgameslauncher.hgl";

bool identityOf(const std::string& path, Identity& identity)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

bool isFolder(const std::string& path)
{
    Identity ignored;
    return identityOf(path, ignored);
}

bool isProgram(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool namesProton(const std::string& name)
{
    return toAsciiLower(name).find("proton") != std::string::npos;
}

// A runner's wine below `runners`, when `name` is a plain folder name: it comes from files anyone may edit.
std::string runnerWine(const std::string& runners, const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    std::string wine = runners + "/" + name + "/bin/wine";
    return isProgram(wine) ? wine : std::string();
}

// The names a shell's "*" matches, in name order; none when the folder cannot be listed.
std::vector<std::string> visibleEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::string name = it->path().filename().string(); !name.starts_with('.'))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

// Collects existing folders once each, by identity: ~/.steam/steam is usually a link to
// ~/.local/share/Steam, and Lutris's game files name the folders of ~/Games. A launcher's file that names
// a folder found earlier as a bare folder makes that launcher its owner.
class PrefixList final {
public:
    void add(LauncherPrefix entry)
    {
        Identity identity;
        if (!identityOf(entry.prefix, identity))
            return;
        const auto [at, added] = m_seen.emplace(identity, m_prefixes.size());
        if (added)
            m_prefixes.push_back(std::move(entry));
        else if (m_prefixes[at->second].launcher == Launcher::None && entry.launcher != Launcher::None)
            m_prefixes[at->second] =
                LauncherPrefix{m_prefixes[at->second].prefix, entry.launcher, entry.packaging,
                               std::move(entry.id),           entry.proton,   std::move(entry.wine)};
    }
    void add(const std::string& folder)
    {
        add(LauncherPrefix{folder, Launcher::None, Packaging::Native, {}, false, {}});
    }
    // Each folder of `folder` (its `below`, when given).
    void addEach(const std::string& folder, const char* below = nullptr)
    {
        for (const std::string& name : visibleEntries(folder))
            add(folder + "/" + name + (below ? std::string("/") + below : ""));
    }
    std::vector<LauncherPrefix> take() { return std::move(m_prefixes); }

private:
    std::map<Identity, std::size_t> m_seen;
    std::vector<LauncherPrefix> m_prefixes;
};

// The XDG folders of a Flatpak application are its own, below ~/.var/app/<id>.
struct Xdg {
    std::string config;
    std::string data;
};

Xdg nativeXdg(const WineHome& home)
{
    return {home.configHome.starts_with('/') ? home.configHome : home.home + "/.config",
            home.dataHome.starts_with('/') ? home.dataHome : home.home + "/.local/share"};
}

Xdg flatpakXdg(const WineHome& home, const char* app)
{
    return {home.home + app + "/config", home.home + app + "/data"};
}

// Lutris 0.5.15 and later keep everything in their data folder unless the old config folder exists.
void addLutris(PrefixList& list, const WineHome& home, const Xdg& xdg, Packaging packaging)
{
    const std::string data = xdg.data + "/lutris";
    const std::string config = isFolder(xdg.config + "/lutris") ? xdg.config + "/lutris" : data;
    const std::string defaultVersion = lutrisDefaultWineVersion(config);
    for (LutrisGame& game : lutrisGames(config, home.home)) {
        const std::string version = game.wineVersion.empty() ? defaultVersion : game.wineVersion;
        // With no version chosen anywhere, Lutris runs the game with its Proton build through umu.
        const bool proton = version.empty() || namesProton(version);
        std::string wine = proton ? std::string() : runnerWine(data + "/runners/wine", version);
        list.add({std::move(game.prefix), Launcher::Lutris, packaging, std::move(game.slug), proton,
                  std::move(wine)});
    }
}

LauncherPrefix bottleEntry(const std::string& folder, const std::string& runners, Packaging packaging)
{
    BottleFile file = bottleFile(folder);
    const bool proton = namesProton(file.runner);
    std::string name = file.name.empty() ? fs::path(folder).filename().string() : std::move(file.name);
    return {folder,    Launcher::Bottles,
            packaging, std::move(name),
            proton,    proton ? std::string() : runnerWine(runners, file.runner)};
}

void addBottles(PrefixList& list, const Xdg& xdg, Packaging packaging)
{
    const std::string base = xdg.data + "/bottles";
    const std::string runners = base + "/runners";
    for (const std::string& name : visibleEntries(base + "/bottles")) {
        const std::string folder = base + "/bottles/" + name;
        const std::string placed = bottlePlaceholderPath(folder);
        list.add(bottleEntry(placed.empty() ? folder : placed, runners, packaging));
    }
    if (const std::string moved = customBottlesPath(base); !moved.empty())
        for (const std::string& name : visibleEntries(moved))
            list.add(bottleEntry(moved + "/" + name, runners, packaging));
}

void addSteamLibrary(PrefixList& list, const std::string& library, Packaging packaging)
{
    const std::string compatdata = library + "/steamapps/compatdata";
    for (const std::string& id : visibleEntries(compatdata))
        list.add({compatdata + "/" + id + "/pfx", Launcher::Steam, packaging, id, true, {}});
}

void addSteam(PrefixList& list, const WineHome& home)
{
    const std::pair<std::string, Packaging> roots[] = {
        {home.home + "/.steam/steam", Packaging::Native},
        {nativeXdg(home).data + "/Steam", Packaging::Native},
        {home.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam", Packaging::Flatpak},
        // The Snap's Steam is started by its own "steam" on the PATH, as a native one.
        {home.home + "/snap/steam/common/.local/share/Steam", Packaging::Native},
    };
    for (const auto& [root, packaging] : roots) {
        addSteamLibrary(list, root, packaging);
        for (const std::string& library : steamLibraries(root))
            addSteamLibrary(list, library, packaging);
    }
}

void addHeroic(PrefixList& list, const WineHome& home, const Xdg& xdg, Packaging packaging)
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
            list.add({prefix, Launcher::Heroic, packaging, game.appName, proton, wine});
    }
}

void addPlayOnLinux(PrefixList& list, const WineHome& home)
{
    const std::string prefixes = home.home + "/.PlayOnLinux/wineprefix";
    for (const std::string& name : visibleEntries(prefixes)) {
        const std::string prefix = prefixes + "/" + name;
        std::string wine = playOnLinuxWine(prefix, home.home);
        list.add({prefix, Launcher::PlayOnLinux, Packaging::Native, name, false,
                  isProgram(wine) ? std::move(wine) : std::string()});
    }
}

} // namespace

std::vector<LauncherPrefix> launcherPrefixesOf(const WineHome& home)
{
    PrefixList list;
    for (const std::string& prefix : home.ownPrefixes())
        list.add(prefix);
    if (home.home.empty())
        return list.take();
    list.addEach(home.home + "/Games");
    addLutris(list, home, nativeXdg(home), Packaging::Native);
    addLutris(list, home, flatpakXdg(home, kLutrisFlatpak), Packaging::Flatpak);
    addBottles(list, nativeXdg(home), Packaging::Native);
    addBottles(list, flatpakXdg(home, kBottlesFlatpak), Packaging::Flatpak);
    addSteam(list, home);
    addPlayOnLinux(list, home);
    addHeroic(list, home, nativeXdg(home), Packaging::Native);
    addHeroic(list, home, flatpakXdg(home, kHeroicFlatpak), Packaging::Flatpak);
    list.addEach(home.home + "/Games/Heroic/Prefixes");
    // Where Heroic puts them since it keeps prefixes per Wine flavour.
    list.addEach(home.home + "/Games/Heroic/Prefixes/default");
    return list.take();
}

std::vector<std::string> winePrefixesOf(const WineHome& home)
{
    std::vector<std::string> folders;
    for (LauncherPrefix& entry : launcherPrefixesOf(home))
        folders.push_back(std::move(entry.prefix));
    return folders;
}

LauncherPrefix launcherPrefixFor(const WineHome& home, const std::string& prefix)
{
    Identity wanted;
    LauncherPrefix none{prefix, Launcher::None, Packaging::Native, {}, false, {}};
    if (!identityOf(prefix, wanted))
        return none;
    for (LauncherPrefix& entry : launcherPrefixesOf(home))
        if (Identity identity; identityOf(entry.prefix, identity) && identity == wanted)
            return std::move(entry);
    return none;
}

} // namespace zelvane
