#include "core/Scenario.h"

#include "base/LittleEndian.h"
#include "core/MapText.h"

#include <algorithm>
#include <array>

namespace zelvane {
namespace {

constexpr int kMaxSide = 256;
constexpr std::size_t kPlayerSlots = 8;
constexpr unsigned char kHumanSlot = 6;
constexpr unsigned char kOccupiedByHuman = 2;
// How far the chain may be followed, in section headers and bytes taken, as a multiple of the file's size:
// a loop of jumps backwards ends, and any file is read in time proportional to its size.
constexpr std::size_t kBudgetPerByte = 16;
// Where the string numbers of the units' names lie in the unit settings ("UNIS", "UNIx"): after 228 flags,
// hit points (4 bytes), shields (2), armour (1), build times, minerals and gas (2 each).
constexpr std::size_t kUnitNamesAt = 228 * 14;
constexpr std::size_t kUnits = 228;

// A section of a fixed size: the last one at least that long, cut to the size.
struct Fixed {
    std::size_t size;
    std::optional<std::string_view> data;

    void take(std::string_view bytes, bool shorterToo = false)
    {
        if (bytes.size() >= size || shorterToo)
            data = bytes.substr(0, size);
    }
};

// A section that later ones overwrite from its start: the bytes of an earlier one past a later one's end
// stay.
void overlay(std::optional<std::string>& section, std::string_view bytes)
{
    if (!section)
        section.emplace();
    if (section->size() < bytes.size())
        section->resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), section->begin());
}

// The sections that count, by the rules in the header.
struct Sections {
    Fixed dim{4, {}}, era{2, {}}, ownr{12, {}}, sprp{4, {}}, forc{20, {}};
    std::optional<std::string> str, strx, terrain;
    std::optional<std::string_view> locations, switches, units, unitsWide;
};

void keep(Sections& sections, std::string_view name, std::string_view data)
{
    if (name == "DIM ")
        sections.dim.take(data);
    else if (name == "ERA ")
        sections.era.take(data);
    else if (name == "OWNR")
        sections.ownr.take(data);
    else if (name == "SPRP")
        sections.sprp.take(data);
    else if (name == "FORC")
        sections.forc.take(data, true);
    else if (name == "STR ")
        overlay(sections.str, data);
    else if (name == "STRx")
        overlay(sections.strx, data);
    else if (name == "MTXM")
        overlay(sections.terrain, data);
    else if (name == "MRGN")
        sections.locations = data;
    else if (name == "SWNM")
        sections.switches = data;
    else if (name == "UNIS")
        sections.units = data;
    else if (name == "UNIx")
        sections.unitsWide = data;
}

Sections splitSections(std::string_view chk)
{
    Sections sections;
    std::size_t budget = kBudgetPerByte * chk.size();
    std::size_t at = 0;
    while (at <= chk.size() && chk.size() - at >= 8 && budget >= 8) {
        budget -= 8;
        const auto length = static_cast<std::int32_t>(le32(chk, at + 4));
        if (length < 0) {
            // A jump backwards from the section's end, as the game's loader seeks.
            const std::size_t back = static_cast<std::size_t>(-static_cast<std::int64_t>(length));
            if (back > at + 8)
                break;
            at = at + 8 - back;
            continue;
        }
        std::string_view data =
            chk.substr(at + 8, std::min<std::size_t>(static_cast<std::size_t>(length), budget));
        budget -= data.size();
        keep(sections, chk.substr(at, 4), data);
        at += 8 + data.size();
    }
    return sections;
}

// A string table: a count, that many offsets from the table's start, then the strings.
class StringTable {
public:
    StringTable(std::string_view data, std::size_t width) : m_data(data), m_width(width) {}

    // The bytes of string `number` (from 1), without its terminating zero; empty when there is none.
    std::string_view bytes(unsigned number) const
    {
        std::size_t slot = m_width * number; // the count comes first, so string n's offset is at n × width
        if (number == 0 || number > count() || slot + m_width > m_data.size())
            return {};
        std::size_t offset = m_width == 2 ? le16(m_data, slot) : le32(m_data, slot);
        if (offset >= m_data.size())
            return {};
        std::string_view rest = m_data.substr(offset);
        return rest.substr(0, rest.find('\0'));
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

// The numbers of `count` strings, `width` bytes each, from `at` in `data` (as far as it goes).
void addNumbers(std::vector<unsigned>& numbers, std::optional<std::string_view> data, std::size_t at,
                std::size_t count, std::size_t width)
{
    for (std::size_t i = 0; data && i < count && at + (i + 1) * width <= data->size(); ++i)
        numbers.push_back(width == 2 ? le16(*data, at + i * width) : le32(*data, at + i * width));
}

// The other strings the map uses, which tell its code page along with its title and description: the forces'
// names, the locations' (20 bytes each, the name's number at 16), the switches' and the units'.
std::vector<unsigned> otherStrings(const Sections& sections)
{
    std::vector<unsigned> numbers;
    addNumbers(numbers, sections.forc.data, 8, 4, 2);
    if (sections.locations)
        for (std::size_t at = 16; at + 2 <= sections.locations->size(); at += 20)
            numbers.push_back(le16(*sections.locations, at));
    addNumbers(numbers, sections.switches, 0, 256, 4);
    addNumbers(numbers, sections.unitsWide ? sections.unitsWide : sections.units, kUnitNamesAt, kUnits, 2);
    return numbers;
}

void readTitles(const Sections& sections, const CodePages& codePages, MapInfo& info)
{
    if (!sections.sprp.data || (!sections.str && !sections.strx))
        return;
    const StringTable strings =
        sections.strx ? StringTable(*sections.strx, 4) : StringTable(*sections.str, 2);
    const std::string_view title = strings.bytes(le16(*sections.sprp.data, 0));
    const std::string_view description = strings.bytes(le16(*sections.sprp.data, 2));
    std::vector<std::string_view> used{title, description};
    std::vector<unsigned> others = otherStrings(sections);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (unsigned number : others)
        used.push_back(strings.bytes(number));
    const CodePage legacy = legacyCodePage(used, codePages);
    info.title = mapText(title, legacy, codePages);
    info.description = mapText(description, legacy, codePages);
}

std::vector<std::uint16_t> readTerrain(const std::optional<std::string>& section, std::size_t squares)
{
    if (!section)
        return {};
    std::vector<std::uint16_t> tiles(squares, 0);
    for (std::size_t i = 0, n = std::min(squares, section->size() / 2); i < n; ++i)
        tiles[i] = le16(*section, 2 * i);
    return tiles;
}

std::optional<MapInfo> parse(std::string_view chk, const CodePages& codePages)
{
    Sections sections = splitSections(chk);
    if (!sections.dim.data || !sections.era.data)
        return std::nullopt;
    MapInfo info;
    info.width = le16(*sections.dim.data, 0);
    info.height = le16(*sections.dim.data, 2);
    if (info.width < 1 || info.width > kMaxSide || info.height < 1 || info.height > kMaxSide)
        return std::nullopt;
    info.tileset = le16(*sections.era.data, 0) % 8;
    info.humanPlayers = sections.ownr.data ? humanSlots(*sections.ownr.data) : 0;
    readTitles(sections, codePages, info);
    info.tiles = readTerrain(sections.terrain,
                             static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height));
    return info;
}

} // namespace

std::optional<MapInfo> parseScenario(std::string_view chk, const CodePages& codePages) noexcept
{
    try {
        return parse(chk, codePages);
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
