#include "core/MapDetails.h"

namespace zelvane {
namespace {

// Far more than any map's scenario (the terrain of the largest map is 128 KiB) or tileset file needs, and
// little enough to hold for a moment.
constexpr std::size_t kFileLimit = 32u << 20;

// The game's data archives, the expansion's first: its files stand in for the original game's.
constexpr std::array<const char*, 4> kDataArchives = {"BrooDat.mpq", "broodat.mpq", "StarDat.mpq",
                                                      "stardat.mpq"};

} // namespace

std::vector<std::string> detailLines(const MapInfo& info)
{
    std::vector<std::string> lines;
    if (!info.title.empty())
        lines.push_back(info.title);
    lines.push_back(std::to_string(info.humanPlayers) + (info.humanPlayers == 1 ? " player" : " players"));
    lines.push_back(std::to_string(info.width) + "\u00D7" + std::to_string(info.height));
    lines.emplace_back(tilesetName(info.tileset));
    if (!info.description.empty())
        lines.push_back(info.description);
    return lines;
}

std::optional<MapDetails> MapDetailsReader::read(const std::string& mapPath, const std::string& gameFolder)
{
    std::vector<std::optional<std::string>> chk =
        m_archives.readFiles(mapPath, {"staredit\\scenario.chk"}, kFileLimit);
    if (!chk.front())
        return std::nullopt;
    std::optional<MapInfo> info = parseScenario(*chk.front(), m_codePages);
    if (!info)
        return std::nullopt;
    MapDetails details{std::move(*info), {}};
    if (const TerrainColours* colours = tileset(details.info.tileset, gameFolder))
        details.picture = terrainPicture(details.info, *colours);
    return details;
}

const TerrainColours* MapDetailsReader::tileset(int index, const std::string& gameFolder)
{
    if (gameFolder != m_gameFolder) {
        m_gameFolder = gameFolder;
        m_tilesets = {};
    }
    auto& slot = m_tilesets.at(static_cast<std::size_t>(index));
    if (!slot)
        slot = loadTileset(index);
    return *slot ? &**slot : nullptr;
}

std::optional<TerrainColours> MapDetailsReader::loadTileset(int index)
{
    if (m_gameFolder.empty())
        return std::nullopt;
    const std::array<std::string, 4> names = tilesetFileNames(index);
    std::array<std::optional<std::string>, 4> found;
    for (const char* archive : kDataArchives) {
        std::vector<std::string> wanted;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!found[i])
                wanted.push_back(names[i]);
        if (wanted.empty())
            break;
        std::vector<std::optional<std::string>> files =
            m_archives.readFiles(m_gameFolder + "/" + archive, wanted, kFileLimit);
        for (std::size_t i = 0, next = 0; i < names.size(); ++i)
            if (!found[i])
                found[i] = std::move(files[next++]);
    }
    for (const auto& file : found)
        if (!file)
            return std::nullopt;
    return TerrainColours::build({*found[0], *found[1], *found[2], *found[3]});
}

} // namespace zelvane
