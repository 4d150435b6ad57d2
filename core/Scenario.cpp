#include "core/Scenario.h"

#include "base/GameText.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <array>

namespace zelvane {
namespace {

constexpr int kMaxSide = 256;
constexpr std::size_t kPlayerSlots = 8;
constexpr unsigned char kHumanSlot = 6;
constexpr unsigned char kOccupiedByHuman = 2;

// The sections that count, by the rules in the header.
struct Sections {
    std::optional<std::string_view> dim, era, ownr, sprp, str, strx;
    std::vector<std::string_view> terrain;
};

void keep(Sections& sections, std::string_view name, std::string_view data)
{
    if (name == "DIM ")
        sections.dim = data;
    else if (name == "ERA ")
        sections.era = data;
    else if (name == "OWNR")
        sections.ownr = data;
    else if (name == "SPRP")
        sections.sprp = data;
    else if (name == "STR ")
        sections.str = data;
    else if (name == "STRx")
        sections.strx = data;
    else if (name == "MTXM")
        sections.terrain.push_back(data);
}

Sections splitSections(std::string_view chk)
{
    Sections sections;
    std::size_t at = 0;
    while (chk.size() - at >= 8) {
        const auto length = static_cast<std::int32_t>(le32(chk, at + 4));
        if (length < 0)
            break;
        std::string_view data = chk.substr(at + 8, static_cast<std::size_t>(length));
        keep(sections, chk.substr(at, 4), data);
        at += 8 + data.size();
    }
    return sections;
}

// A string table: a count, that many offsets from the table's start, then the strings.
class StringTable {
public:
    StringTable(std::string_view data, std::size_t width) : m_data(data), m_width(width) {}

    std::string text(unsigned number) const
    {
        std::size_t slot = m_width * number; // the count comes first, so string n's offset is at n × width
        if (number == 0 || number > count() || slot + m_width > m_data.size())
            return {};
        std::size_t offset = m_width == 2 ? le16(m_data, slot) : le32(m_data, slot);
        if (offset >= m_data.size())
            return {};
        std::string_view rest = m_data.substr(offset);
        return textFromGame(rest.substr(0, rest.find('\0')));
    }

private:
    std::size_t count() const
    {
        if (m_data.size() < m_width)
            return 0;
        return m_width == 2 ? le16(m_data, 0) : le32(m_data, 0);
    }

    std::string_view m_data;
    std::size_t m_width;
};

int humanSlots(std::string_view owners)
{
    owners = owners.substr(0, kPlayerSlots);
    return static_cast<int>(std::count_if(owners.begin(), owners.end(), [](char c) {
        return static_cast<unsigned char>(c) == kHumanSlot ||
               static_cast<unsigned char>(c) == kOccupiedByHuman;
    }));
}

void readTitles(const Sections& sections, MapInfo& info)
{
    if (!sections.sprp || sections.sprp->size() < 4 || (!sections.str && !sections.strx))
        return;
    StringTable strings = sections.strx ? StringTable(*sections.strx, 4) : StringTable(*sections.str, 2);
    info.title = strings.text(le16(*sections.sprp, 0));
    info.description = strings.text(le16(*sections.sprp, 2));
}

std::vector<std::uint16_t> readTerrain(const std::vector<std::string_view>& sections, std::size_t squares)
{
    if (sections.empty())
        return {};
    std::vector<std::uint16_t> tiles(squares, 0);
    for (std::string_view data : sections)
        for (std::size_t i = 0, n = std::min(squares, data.size() / 2); i < n; ++i)
            tiles[i] = le16(data, 2 * i);
    return tiles;
}

std::optional<MapInfo> parse(std::string_view chk)
{
    Sections sections = splitSections(chk);
    if (!sections.dim || sections.dim->size() < 4 || !sections.era || sections.era->size() < 2)
        return std::nullopt;
    MapInfo info;
    info.width = le16(*sections.dim, 0);
    info.height = le16(*sections.dim, 2);
    if (info.width < 1 || info.width > kMaxSide || info.height < 1 || info.height > kMaxSide)
        return std::nullopt;
    info.tileset = le16(*sections.era, 0) % 8;
    info.humanPlayers = sections.ownr ? humanSlots(*sections.ownr) : 0;
    readTitles(sections, info);
    info.tiles = readTerrain(sections.terrain, static_cast<std::size_t>(info.width * info.height));
    return info;
}

} // namespace

std::optional<MapInfo> parseScenario(std::string_view chk) noexcept
{
    try {
        return parse(chk);
    } catch (...) {
        // Only an allocation can fail, and the program goes on without the details.
        return std::nullopt;
    }
}

std::string_view tilesetName(int tileset)
{
    static constexpr std::array<std::string_view, 8> kNames = {
        "Badlands", "Space Platform", "Installation", "Ashworld", "Jungle", "Desert", "Arctic", "Twilight"};
    return kNames.at(static_cast<std::size_t>(tileset) % kNames.size());
}

} // namespace zelvane
