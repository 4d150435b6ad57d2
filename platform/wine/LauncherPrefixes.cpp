#include "platform/yaml/LauncherPrefixes.h"

#include "platform/yaml/LauncherFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Folders below the home whose every subfolder is a prefix (`below` it, when given).
struct Place {
    const char* folder;
    const char* below;
};

const Place kLutrisPlaces[] = {{"Games", nullptr}};
const Place kOtherPlaces[] = {
    {".local/share/bottles/bottles", nullptr},
    {".var/app/com.usebottles.bottles/data/bottles/bottles", nullptr},
    {".steam/steam/steamapps/compatdata", "pfx"},
    {".local/share/Steam/steamapps/compatdata", "pfx"},
    {".PlayOnLinux/wineprefix", nullptr},
    {"Games/Heroic/Prefixes", nullptr},
    // Where Heroic puts them since it keeps prefixes per Wine flavour.
    {"Games/Heroic/Prefixes/default", nullptr},
};

// Collects existing folders once each, by identity: ~/.steam/steam is usually a link to
// ~/.local/share/Steam, and Lutris's game files name the folders of ~/Games.
class PrefixList final {
public:
    void add(const std::string& path)
    {
        struct stat info {};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        if (m_seen.emplace(info.st_dev, info.st_ino).second)
            m_prefixes.push_back(path);
    }
    void addPlaces(const std::string& home, const Place* begin, const Place* end)
    {
        for (const Place* place = begin; place != end; ++place)
            for (const std::string& name : visibleEntries(home + "/" + place->folder))
                add(home + "/" + place->folder + "/" + name +
                    (place->below ? std::string("/") + place->below : ""));
    }
    std::vector<std::string> take() { return std::move(m_prefixes); }

private:
    // The names a shell's "*" matches, in name order; none when the folder cannot be listed.
    static std::vector<std::string> visibleEntries(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (std::string name = it->path().filename().string(); !name.starts_with('.'))
                names.push_back(std::move(name));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::vector<std::string> m_prefixes;
};

bool sameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

bool isProgram(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A runner's wine, when `name` is a plain folder name: it comes from files anyone may have edited.
std::string runnerWine(const std::string& runners, const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    std::string wine = runners + "/" + name + "/bin/wine";
    return isProgram(wine) ? wine : std::string();
}

// A bottle's runner lives in the runners folder beside the folder of bottles.
std::string bottlesWine(const std::string& prefix)
{
    const fs::path bottle = fs::path(prefix).lexically_normal();
    const fs::path bottles = (bottle.has_filename() ? bottle : bottle.parent_path()).parent_path();
    if (bottles.filename() != "bottles")
        return {};
    return runnerWine((bottles.parent_path() / "runners").string(), bottleRunner(prefix + "/bottle.yml"));
}

std::string lutrisWine(const std::string& home, const std::string& prefix)
{
    for (const LutrisGame& game : lutrisGames(home))
        if (sameFolder(game.prefix, prefix)) {
            const std::string version =
                game.wineVersion.empty() ? lutrisDefaultWineVersion(home) : game.wineVersion;
            return runnerWine(home + "/.local/share/lutris/runners/wine", version);
        }
    return {};
}

} // namespace

std::vector<std::string> winePrefixesOf(const WineHome& home)
{
    PrefixList list;
    for (const std::string& prefix : home.ownPrefixes())
        list.add(prefix);
    if (home.home.empty())
        return list.take();
    list.addPlaces(home.home, std::begin(kLutrisPlaces), std::end(kLutrisPlaces));
    for (const LutrisGame& game : lutrisGames(home.home))
        list.add(game.prefix);
    list.addPlaces(home.home, std::begin(kOtherPlaces), std::end(kOtherPlaces));
    return list.take();
}

LauncherWine::LauncherWine(WineHome home) : m_home(std::move(home)) {}

std::string LauncherWine::wineFor(const std::string& prefix)
{
    try {
        if (std::string wine = bottlesWine(prefix); !wine.empty())
            return wine;
        return m_home.home.empty() ? std::string() : lutrisWine(m_home.home, prefix);
    } catch (const std::exception&) {
        // The system's wine is the fallback for any launcher file that cannot be read.
        return {};
    }
}

} // namespace zelvane
