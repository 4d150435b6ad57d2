#include "platform/yaml/LauncherFiles.h"

#include "platform/posix/WholeFile.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Launchers' files are a few kilobytes; anything far larger is not one of theirs.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

std::optional<YAML::Node> loadYaml(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::string text;
    if (error || size > kMaxFileBytes || posix::readWholeFile(path, text) != posix::ReadResult::Read)
        return std::nullopt;
    try {
        return YAML::Load(text);
    } catch (const YAML::Exception&) {
        return std::nullopt;
    }
}

// The text at `section`: `key`; empty when there is none or it is not a plain value.
std::string textAt(const YAML::Node& root, const char* section, const char* key)
{
    // A missing key gives a node that throws when asked for its kind: each is tested for being there first.
    if (!root || !root.IsMap())
        return {};
    const YAML::Node inSection = section ? root[section] : root;
    if (!inSection || !inSection.IsMap())
        return {};
    const YAML::Node value = inSection[key];
    return value && value.IsScalar() ? value.Scalar() : std::string();
}

// Lutris expands a leading "~"; other relative paths mean nothing outside it.
std::string absolutePrefix(const std::string& home, const std::string& prefix)
{
    if (prefix.starts_with('/'))
        return prefix;
    if (prefix == "~" || prefix.starts_with("~/"))
        return home + prefix.substr(1);
    return {};
}

std::vector<std::string> yamlFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".yml")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<LutrisGame> lutrisGames(const std::string& home)
{
    std::vector<LutrisGame> games;
    for (const std::string& file : yamlFilesIn(home + "/.config/lutris/games")) {
        const std::optional<YAML::Node> root = loadYaml(file);
        if (!root)
            continue;
        // Lutris keeps the prefix with the game's own settings; "wine" is where its runner's settings go.
        std::string prefix = textAt(*root, "game", "prefix");
        if (prefix.empty())
            prefix = textAt(*root, "wine", "prefix");
        if (std::string path = absolutePrefix(home, prefix); !path.empty())
            games.push_back({std::move(path), textAt(*root, "wine", "version")});
    }
    return games;
}

std::string lutrisDefaultWineVersion(const std::string& home)
{
    const std::optional<YAML::Node> root = loadYaml(home + "/.config/lutris/runners/wine.yml");
    return root ? textAt(*root, "wine", "version") : std::string();
}

std::string bottleRunner(const std::string& bottleYml)
{
    const std::optional<YAML::Node> root = loadYaml(bottleYml);
    return root ? textAt(*root, nullptr, "Runner") : std::string();
}

} // namespace zelvane
