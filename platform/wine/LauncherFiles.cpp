#include "platform/wine/LauncherFiles.h"

#include "platform/posix/WholeFile.h"
#include "platform/wine/YamlFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Steam's and PlayOnLinux's files are small; a larger one is not theirs.
constexpr std::size_t kMaxTextBytes = 1 << 20;

// Launchers expand a leading "~"; other relative paths mean nothing outside them.
std::string absolutePath(const std::string& home, const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    if (!home.empty() && (path == "~" || path.starts_with("~/")))
        return home + path.substr(1);
    return {};
}

std::vector<fs::path> filesIn(const std::string& folder, std::string_view extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == extension)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> smallText(const std::string& path)
{
    std::string text;
    if (posix::readWholeFile(path, text, kMaxTextBytes) != posix::ReadResult::Read)
        return std::nullopt;
    return text;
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

} // namespace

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

std::string lutrisDefaultWineVersion(const std::string& configFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(configFolder + "/runners/wine.yml");
    return yaml ? yaml->text({"wine", "version"}) : std::string();
}

BottleFile bottleFile(const std::string& bottleFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottleFolder + "/bottle.yml");
    return yaml ? BottleFile{yaml->text({"Name"}), yaml->text({"Runner"})} : BottleFile{};
}

std::string bottlePlaceholderPath(const std::string& bottleFolder)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottleFolder + "/placeholder.yml");
    return yaml ? absolutePath({}, yaml->text({"Path"})) : std::string();
}

std::string customBottlesPath(const std::string& bottlesBase)
{
    const std::optional<YamlFile> yaml = YamlFile::read(bottlesBase + "/data.yml");
    return yaml ? absolutePath({}, yaml->text({"custom_bottles_path"})) : std::string();
}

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

std::vector<std::string> steamLibraries(const std::string& steamRoot)
{
    std::vector<std::string> libraries;
    const std::optional<std::string> text = smallText(steamRoot + "/steamapps/libraryfolders.vdf");
    if (!text)
        return libraries;
    // Each library is a block whose "path" key is followed by its folder.
    const std::vector<std::string> strings = vdfStrings(*text);
    for (std::size_t i = 0; i + 1 < strings.size(); ++i)
        if (strings[i] == "path" && strings[i + 1].starts_with('/'))
            libraries.push_back(strings[++i]);
    return libraries;
}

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

} // namespace zelvane
