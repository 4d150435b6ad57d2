// Steam's Proton: a prefix in compatdata/<number>/pfx of each Steam library; it starts a game by its id.
#include "platform/wine/launchers/LauncherPlaces.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zelvane {
namespace {

using namespace launchers;

// The quoted strings of a VDF text in order, escapes undone ("\\" is "\", "\"" is a quote).
std::vector<std::string> vdfStrings(const std::string& text)
{
    std::vector<std::string> strings;
    for (std::size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
        std::string value;
        for (++at; at < text.size() && text[at] != '"'; ++at)
            value += text[at] == '\\' && at + 1 < text.size() ? text[++at] : text[at];
        strings.push_back(std::move(value));
        if (at >= text.size())
            break;
    }
    return strings;
}

// The libraries that `steamRoot`/steamapps/libraryfolders.vdf lists: each is a block whose "path" key is
// followed by its folder.
std::vector<std::string> steamLibraries(const std::string& steamRoot)
{
    std::vector<std::string> libraries;
    const std::optional<std::string> text = smallText(steamRoot + "/steamapps/libraryfolders.vdf");
    if (!text)
        return libraries;
    const std::vector<std::string> strings = vdfStrings(*text);
    for (std::size_t i = 0; i + 1 < strings.size(); ++i)
        if (strings[i] == "path" && strings[i + 1].starts_with('/'))
            libraries.push_back(strings[++i]);
    return libraries;
}

// The 64-bit game id Steam starts a game by: a non-Steam game's compatdata number has its top bit set and
// makes the upper half of an id marked as a shortcut; a Steam game's is its app id.
std::optional<std::uint64_t> steamGameId(const std::string& compatdata)
{
    if (compatdata.empty() || compatdata.size() > 10 ||
        !std::all_of(compatdata.begin(), compatdata.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::uint64_t id = std::stoull(compatdata);
    if (id > 0xFFFFFFFFu)
        return std::nullopt;
    return id >= 0x80000000u ? (id << 32) | 0x02000000u : id;
}

class Steam final : public LauncherModule {
public:
    const char* name() const override { return "Steam"; }

    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        const std::pair<std::string, Packaging> roots[] = {
            {home.home + "/.steam/steam", Packaging::Native},
            {nativeXdg(home).data + "/Steam", Packaging::Native},
            {home.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam", Packaging::Flatpak},
            // The Snap's Steam is started by its own "steam" on the PATH, as a native one.
            {home.home + "/snap/steam/common/.local/share/Steam", Packaging::Native},
        };
        for (const auto& [root, packaging] : roots) {
            addLibrary(list, root, packaging);
            for (const std::string& library : steamLibraries(root))
                addLibrary(list, library, packaging);
        }
    }

    // A non-Steam game starts as the player set it up in Steam, Battle.net included.
    LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget&,
                            const ProgramFinder& find) const override
    {
        const std::optional<std::uint64_t> game = steamGameId(owner.id);
        if (!game)
            return refusedId(owner, "game's number", owner.id);
        return {launcherRun(find, owner.packaging, "steam", {"run", "com.valvesoftware.Steam"},
                            {"steam://rungameid/" + std::to_string(*game)}),
                {},
                {}};
    }

private:
    void addLibrary(PrefixList& list, const std::string& library, Packaging packaging) const
    {
        const std::string compatdata = library + "/steamapps/compatdata";
        for (const std::string& id : visibleEntries(compatdata))
            list.add({compatdata + "/" + id + "/pfx", this, packaging, id, true, {}, {}});
    }
};

} // namespace

const LauncherModule& steamLauncher()
{
    static const Steam steam;
    return steam;
}

} // namespace zelvane
