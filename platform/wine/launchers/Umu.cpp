// umu (umu-run): Proton outside Steam. The prefixes it makes hold a `pfx` link to the prefix itself, which
// Proton looks for, and the `tracked_files` Proton keeps; by default in ~/Games/umu/<game id>, and where
// guides put them, in ~/Games/<name>. Proton records in `config_info` the build it last ran the prefix with.
#include "platform/wine/launchers/LauncherPlaces.h"

#include <optional>

#include <sys/stat.h>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using namespace launchers;

// umu's own id for a game that its database does not know (its manual's examples: GAMEID=0).
const char* const kUnknownGameId = "0";

bool isUmuPrefix(const std::string& folder)
{
    std::error_code error;
    struct stat link {};
    return ::lstat((folder + "/pfx").c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
           fs::equivalent(folder + "/pfx", folder, error) &&
           fs::is_regular_file(folder + "/tracked_files", error);
}

// The Proton build that last ran the prefix: the second line of config_info is that build's font folder,
// <build>/files/share/fonts/ (dist/ in older builds). Empty when it is not recorded or no longer there.
std::string protonOf(const std::string& prefix)
{
    const std::optional<std::string> text = smallText(prefix + "/config_info");
    if (!text)
        return {};
    const std::size_t first = text->find('\n');
    if (first == std::string::npos)
        return {};
    std::string fonts = text->substr(first + 1, text->find('\n', first + 1) - first - 1);
    while (fonts.ends_with('/'))
        fonts.pop_back();
    const std::string suffix = "/share/fonts";
    if (!fonts.starts_with('/') || !fonts.ends_with(suffix))
        return {};
    const fs::path build = fs::path(fonts.substr(0, fonts.size() - suffix.size())).parent_path();
    return isProgram((build / "proton").string()) ? build.string() : std::string();
}

class Umu final : public LauncherModule {
public:
    const char* name() const override { return "umu"; }

    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        for (const std::string& games : {home.home + "/Games/umu", home.home + "/Games"})
            for (const std::string& name : visibleEntries(games))
                if (const std::string folder = games + "/" + name; isUmuPrefix(folder))
                    list.add({folder, this, Packaging::Native, name, true, {}, {}});
    }

    LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget& target,
                            const ProgramFinder& find) const override
    {
        std::string umuRun = find("umu-run");
        if (umuRun.empty())
            return {
                {},
                {},
                "It is a prefix of umu, which runs it with Proton, and umu-run is not installed. Install "
                "umu-launcher, or start the game as you set it up: another Wine would change its prefix."};
        if (!target.missing.empty())
            return {{}, {}, target.missing};
        std::vector<std::string> command{std::move(umuRun), target.program};
        command.insert(command.end(), target.arguments.begin(), target.arguments.end());
        std::vector<std::pair<std::string, std::string>> environment{{"WINEPREFIX", owner.prefix},
                                                                     {"GAMEID", kUnknownGameId}};
        if (std::string proton = protonOf(owner.prefix); !proton.empty())
            environment.emplace_back("PROTONPATH", std::move(proton));
        return {std::move(command), std::move(environment), {}};
    }
};

} // namespace

const LauncherModule& umuLauncher()
{
    static const Umu umu;
    return umu;
}

} // namespace zelvane
