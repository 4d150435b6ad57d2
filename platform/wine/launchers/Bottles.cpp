// Bottles: each bottle a folder with its bottle.yml (its name and runner), in its data folder, in a folder
// of the player's choice (a placeholder.yml names it) or in a moved bottles folder (data.yml).
#include "platform/wine/YamlFile.h"
#include "platform/wine/launchers/LauncherPlaces.h"

#include <optional>

namespace zelvane {
namespace {

namespace fs = std::filesystem;
using namespace launchers;

const char* const kFlatpak = "/.var/app/com.usebottles.bottles";

struct BottleFile {
    std::string name;
    std::string runner;
};

BottleFile bottleFile(const std::string& bottleFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottleFolder + "/bottle.yml");
    return yaml ? BottleFile{yaml->text({"Name"}), yaml->text({"Runner"})} : BottleFile{};
}

// Where a bottle made in a folder of the player's choice lies; empty for none.
std::string placeholderPath(const std::string& bottleFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottleFolder + "/placeholder.yml");
    return yaml ? absolutePath({}, yaml->text({"Path"})) : std::string();
}

// The folder of bottles that data.yml (in `bottlesBase`) moved them to; empty for none.
std::string customBottlesPath(const std::string& bottlesBase)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottlesBase + "/data.yml");
    return yaml ? absolutePath({}, yaml->text({"custom_bottles_path"})) : std::string();
}

class Bottles final : public LauncherModule {
public:
    const char* name() const override { return "Bottles"; }

    void addPrefixes(PrefixList& list, const WineHome& home) const override
    {
        add(list, nativeXdg(home), Packaging::Native);
        add(list, flatpakXdg(home, kFlatpak), Packaging::Flatpak);
    }

    // bottles-cli takes the program's own arguments after "--", where none is read as its option.
    LauncherCommand command(const LauncherPrefix& owner, const LaunchTarget& target,
                            const ProgramFinder& find) const override
    {
        if (!isName(owner.id))
            return refusedId(owner, "bottle's name", owner.id);
        if (!target.missing.empty())
            return {{}, {}, target.missing};
        std::vector<std::string> arguments{"run", "-b", owner.id, "-e", target.program};
        if (!target.arguments.empty()) {
            arguments.emplace_back("--");
            arguments.insert(arguments.end(), target.arguments.begin(), target.arguments.end());
        }
        return {launcherRun(find, owner.packaging, "bottles-cli",
                            {"run", "--command=bottles-cli", "com.usebottles.bottles"}, arguments),
                {},
                {}};
    }

private:
    LauncherPrefix entry(const std::string& folder, const std::string& runners, Packaging packaging) const
    {
        BottleFile file = bottleFile(folder);
        const bool proton = namesProton(file.runner);
        std::string name = file.name.empty() ? fs::path(folder).filename().string() : std::move(file.name);
        return {folder,    this,
                packaging, std::move(name),
                proton,    proton ? std::string() : runnerWine(runners, file.runner),
                {}};
    }

    void add(PrefixList& list, const Xdg& xdg, Packaging packaging) const
    {
        const std::string base = xdg.data + "/bottles";
        const std::string runners = base + "/runners";
        for (const std::string& name : visibleEntries(base + "/bottles")) {
            const std::string folder = base + "/bottles/" + name;
            const std::string placed = placeholderPath(folder);
            list.add(entry(placed.empty() ? folder : placed, runners, packaging));
        }
        if (const std::string moved = customBottlesPath(base); !moved.empty())
            for (const std::string& name : visibleEntries(moved))
                list.add(entry(moved + "/" + name, runners, packaging));
    }
};

} // namespace

const LauncherModule& bottlesLauncher()
{
    static const Bottles bottles;
    return bottles;
}

} // namespace zelvane
