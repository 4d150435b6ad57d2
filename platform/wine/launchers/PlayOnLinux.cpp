// PlayOnLinux: its prefixes in ~/.PlayOnLinux/wineprefix, each with the Wine it recorded (playonlinux.cfg),
// which runs the prefix's programs: PlayOnLinux has no command that starts one by name.
#include "platform/wine/launchers/LauncherPlaces.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace zelvane {
namespace {

using namespace launchers;

// PlayOnLinux's cfg files are lines of NAME=VALUE.
std::string cfgValue(const std::string& text, std::string_view name)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == '=')
            return std::string(line.substr(name.size() + 1));
        start = end + 1;
    }
    return {};
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The Wine that PlayOnLinux recorded for a prefix (VERSION, ARCH), where PlayOnLinux keeps it; empty when
// it recorded none.
std::string playOnLinuxWine(const std::string& prefix, const std::string& home)
{
    const std::optional<std::string> text = smallText(prefix + "/playonlinux.cfg");
    if (!text || home.empty())
        return {};
    const std::string version = cfgValue(*text, "VERSION");
    const std::string arch = cfgValue(*text, "ARCH") == "amd64" ? "amd64" : "x86";
    if (!isPlainName(version))
        return {};
    return home + "/.PlayOnLinux/wine/linux-" + arch + "/" + version + "/bin/wine";
}

class PlayOnLinux final : public LauncherModule {
public:
    const char* name() const override { return "PlayOnLinux"; }

    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        const std::string prefixes = home.home + "/.PlayOnLinux/wineprefix";
        for (const std::string& name : visibleEntries(prefixes)) {
            const std::string prefix = prefixes + "/" + name;
            std::string wine = playOnLinuxWine(prefix, home.home);
            list.add({prefix,
                      this,
                      Packaging::Native,
                      name,
                      false,
                      isProgram(wine) ? std::move(wine) : std::string(),
                      {}});
        }
    }

    LauncherCommand command(const LauncherPrefix&, const LaunchTarget&, const ProgramFinder&) const override
    {
        return {};
    }
};

} // namespace

const LauncherModule& playOnLinuxLauncher()
{
    static const PlayOnLinux playOnLinux;
    return playOnLinux;
}

} // namespace zelvane
