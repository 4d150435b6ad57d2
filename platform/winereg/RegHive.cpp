#include "platform/winereg/RegHive.h"

#include "platform/winereg/RegLines.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zelvane::reg {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::uint32_t kNoSection = std::numeric_limits<std::uint32_t>::max();

} // namespace

// Reads a file in one pass, checking every line but keeping only where each section starts: a key is read
// in full only when the program asks for it. A section whose text is already what the writer would write
// is marked so, and the writer copies it.
class Scanner final {
public:
    explicit Scanner(Hive& hive) : m_hive(hive), m_lines(hive.m_text, 0, hive.m_text.size()) {}

    bool run(std::string* error)
    {
        reserve();
        std::string_view line;
        bool ok =
            m_lines.next(line) && (line.ends_with('\r') ? line.substr(0, line.size() - 1) : line) == kHeader;
        while (ok && m_lines.next(line))
            ok = scanLine(line);
        endSection();
        if (!ok && error)
            *error = "line " + std::to_string(m_lines.lineNumber()) + " is not understood";
        return ok;
    }

private:
    // Room for every section at once spares moving millions of them as the lists grow.
    void reserve()
    {
        const std::string& text = m_hive.m_text;
        std::size_t sections = 0;
        for (std::size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 2))
            ++sections;
        m_hive.m_sections.reserve(sections);
        m_hive.m_keys.reserve(sections);
        m_hive.m_index.reserve(sections);
    }

    bool scanLine(std::string_view raw)
    {
        std::string_view line = trimLeft(raw);
        if (line.empty()) {
            // A blank line between the notes at the top (Wine writes one) keeps its place.
            if (m_hive.m_sections.empty() && !m_hive.m_preamble.empty())
                m_hive.m_preamble.emplace_back(raw);
            m_blank = true;
            return true;
        }
        if (line.front() == '[')
            return startSection(line.substr(1));
        if (m_hive.m_sections.empty())
            return scanPreamble(raw, line);
        m_verbatim = m_verbatim && !m_blank && endsInNewline();
        switch (line.front()) {
        case '@':
        case '"':
            return scanValue(line);
        case '#':
            m_verbatim = m_verbatim && !m_sawValue;
            m_names.push_back(hashOption(optionName(raw)));
            m_bodyEnd = m_lines.position();
            return true;
        case ';':
            m_verbatim = false; // dropped by the writer
            return true;
        default:
            return false;
        }
    }

    // Notes before the first section keep every byte of their line, blanks and CRs included.
    bool scanPreamble(std::string_view raw, std::string_view line)
    {
        if (line.front() != '#' && line.front() != ';')
            return false;
        m_hive.m_preamble.emplace_back(raw);
        return true;
    }

    bool startSection(std::string_view rest)
    {
        endSection();
        // The writer puts a blank line before every key itself.
        while (m_hive.m_sections.empty() && !m_hive.m_preamble.empty() &&
               trimLeft(m_hive.m_preamble.back()).empty())
            m_hive.m_preamble.pop_back();
        std::string_view stamp;
        if (!readHeader(rest, m_name, stamp))
            return false;
        splitKeyPath(m_name, m_parts);
        auto section = static_cast<std::uint32_t>(m_hive.m_sections.size());
        m_hive.m_sections.push_back(Hive::Section{m_lines.lineStart(), 0, 0});
        m_bodyEnd = m_lines.position();
        m_formatted.clear();
        appendKeyHeader(m_formatted, m_parts, stamp);
        m_verbatim = endsInNewline() && m_formatted == currentLine();
        m_blank = false;
        m_sawValue = false;
        m_names.clear();

        std::uint64_t hash = hashPath(m_parts);
        std::optional<std::uint32_t> key = m_hive.m_index.find(
            hash, [&](std::uint32_t k) { return m_hive.pathMatches(k, m_parts, true, m_other); });
        if (!key) {
            m_hive.m_index.add(hash, static_cast<std::uint32_t>(m_hive.m_keys.size()));
            m_hive.m_keys.push_back(Hive::KeyEntry{section, section});
            return true;
        }
        // A key read again: the writer writes it once, where it came first.
        Hive::KeyEntry& entry = m_hive.m_keys[*key];
        m_hive.m_sections[entry.last].next = section;
        m_hive.m_sections[entry.first].verbatim = 0;
        entry.last = section;
        m_verbatim = false;
        return true;
    }

    bool scanValue(std::string_view line)
    {
        std::size_t start = m_lines.lineStart();
        if (!readValue(line, m_lines, m_scratch, m_value))
            return false;
        m_sawValue = true;
        m_names.push_back(hashName(m_value.name, 0));
        m_bodyEnd = m_lines.position();
        if (m_verbatim) {
            m_formatted.clear();
            appendValue(m_formatted, m_value);
            std::size_t end = m_lines.position();
            m_verbatim = end <= m_hive.m_text.size() &&
                         std::string_view(m_hive.m_text).substr(start, end - start) == m_formatted;
        }
        return true;
    }

    // A name read twice in a section would be merged by the writer.
    void endSection()
    {
        if (m_hive.m_sections.empty())
            return;
        std::sort(m_names.begin(), m_names.end());
        bool repeated = std::adjacent_find(m_names.begin(), m_names.end()) != m_names.end();
        Hive::Section& section = m_hive.m_sections.back();
        bool verbatim = m_verbatim && !repeated && section.next == 0 &&
                        m_hive.m_keys.back().first == m_hive.m_sections.size() - 1;
        std::size_t length = m_bodyEnd - section.begin;
        section.verbatim = verbatim && length <= kNoSection ? static_cast<std::uint32_t>(length) : 0;
    }

    static std::uint64_t hashOption(std::string_view name)
    {
        std::uint64_t seed = 0x9E3779B97F4A7C15u;
        for (char c : name)
            seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return seed;
    }

    bool endsInNewline() const { return m_lines.position() <= m_hive.m_text.size(); }
    std::string_view currentLine() const
    {
        std::size_t start = m_lines.lineStart();
        return std::string_view(m_hive.m_text).substr(start, m_lines.position() - 1 - start);
    }

    Hive& m_hive;
    LineReader m_lines;
    // Buffers reused from line to line, so that reading allocates nothing for most lines.
    std::u16string m_name, m_scratch;
    Hive::Parts m_parts;
    Hive::PathBuffer m_other;
    Value m_value;
    std::string m_formatted;
    std::vector<std::uint64_t> m_names; // hashes of the section's value and option names
    std::size_t m_bodyEnd = 0;          // the end of the section's last line that is not blank
    bool m_verbatim = false;
    bool m_blank = false;    // a blank line has been passed in this section
    bool m_sawValue = false; // options after a value move up when written
};

void HashIndex::reserve(std::size_t count)
{
    std::size_t size = 64;
    while (size < 2 * count)
        size *= 2;
    if (size > m_slots.size())
        rehash(size);
}

void HashIndex::add(std::uint64_t hash, std::uint32_t entry)
{
    if (2 * (m_used + 1) > m_slots.size())
        rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
    place(Slot{static_cast<std::uint32_t>(hash), entry + 1}); // the low half of the hash is enough to find it
    ++m_used;
}

// The low bits of a name's hash vary little between similar names: mix them before using them.
std::size_t HashIndex::slotOf(std::uint32_t hash32) const
{
    std::uint64_t hash = hash32;
    hash ^= hash >> 31;
    hash *= 0x7fb5d329728ea185u;
    hash ^= hash >> 27;
    return m_slots.empty() ? 0 : hash & (m_slots.size() - 1);
}

void HashIndex::place(Slot slot)
{
    std::size_t i = slotOf(slot.hash);
    while (m_slots[i].entry > 0)
        i = next(i);
    m_slots[i] = slot;
}

void HashIndex::rehash(std::size_t size)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    for (const Slot& slot : old)
        if (slot.entry > 0)
            place(slot);
}

const Value* findValue(const std::vector<Value>& values, std::u16string_view name)
{
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const Value& value) { return sameName(value.name, name); });
    return found == values.end() ? nullptr : &*found;
}

bool KeyValues::contains(std::string_view name) const
{
    return findValue(m_values, toUtf16(name)) != nullptr;
}

std::optional<std::string> KeyValues::text(std::string_view name) const
{
    const Value* value = findValue(m_values, toUtf16(name));
    if (!value || value->data.empty())
        return std::string();
    if (value->type != kTypeText && value->type != kTypeExpandText)
        return std::nullopt;
    std::u16string units = unitsOf(value->data);
    if (!units.empty() && units.back() == 0)
        units.pop_back();
    return fromUtf16(units);
}

std::optional<Hive> Hive::parse(std::string text, std::string* error)
{
    Hive hive;
    // An empty file holds no keys yet; there is nothing in it to lose.
    if (text.empty())
        return hive;
    hive.m_text = std::move(text);
    if (!Scanner(hive).run(error))
        return std::nullopt;
    return hive;
}

std::string Hive::format() const
{
    std::string out;
    out.reserve(m_text.size() + 256);
    out += kHeader;
    out += '\n';
    for (const std::string& line : m_preamble) {
        out += line;
        out += '\n';
    }
    for (std::uint32_t key = 0; key < m_keys.size(); ++key)
        appendKey(out, key);
    return out;
}

void Hive::appendKey(std::string& out, std::uint32_t key) const
{
    if (auto edited = m_edited.find(key); edited != m_edited.end())
        return appendKeyText(out, edited->second);
    const Section& section = m_sections[m_keys[key].first];
    if (section.verbatim == 0)
        return appendKeyText(out, readKey(key));
    out += '\n';
    out.append(m_text, section.begin, section.verbatim);
}

std::size_t Hive::sectionEnd(std::uint32_t section) const
{
    return section + 1 < m_sections.size() ? m_sections[section + 1].begin : m_text.size();
}

void Hive::sectionPath(std::uint32_t section, std::u16string& name, Parts& parts) const
{
    std::string_view line = std::string_view(m_text).substr(m_sections[section].begin);
    line = trimLeft(line.substr(0, line.find('\n')));
    std::string_view stamp;
    readHeader(line.substr(1), name, stamp);
    splitKeyPath(name, parts);
}

Key Hive::readKey(std::uint32_t index) const
{
    Key key;
    HashIndex valueIndex;
    std::u16string name, scratch;
    Value value;
    for (std::uint32_t section = m_keys[index].first;; section = m_sections[section].next) {
        LineReader lines(m_text, m_sections[section].begin, sectionEnd(section));
        std::string_view line;
        lines.next(line);
        if (section == m_keys[index].first) {
            std::string_view stamp;
            readHeader(trimLeft(line).substr(1), name, stamp);
            Parts parts;
            splitKeyPath(name, parts);
            key.path.assign(parts.begin(), parts.end());
            key.stamp = stamp;
        }
        while (lines.next(line)) {
            std::string_view trimmed = trimLeft(line);
            if (trimmed.empty() || trimmed.front() == ';')
                continue;
            if (trimmed.front() == '#')
                setOption(key, std::string(line));
            else if (readValue(trimmed, lines, scratch, value))
                mergeValue(key.values, std::move(value), valueIndex);
        }
        if (m_sections[section].next == 0)
            return key;
    }
}

Key Hive::key(std::size_t index) const
{
    auto edited = m_edited.find(static_cast<std::uint32_t>(index));
    return edited != m_edited.end() ? edited->second : readKey(static_cast<std::uint32_t>(index));
}

std::optional<std::uint32_t> Hive::findKey(const Parts& parts) const
{
    PathBuffer buffer;
    return m_index.find(hashPath(parts),
                        [&](std::uint32_t key) { return pathMatches(key, parts, true, buffer); });
}

bool Hive::pathMatches(std::uint32_t key, const Parts& parts, bool whole, PathBuffer& buffer) const
{
    auto matches = [&](const auto& path) {
        return (!whole || path.size() == parts.size()) && startsWithParts(path, parts);
    };
    if (auto edited = m_edited.find(key); edited != m_edited.end())
        return matches(edited->second.path);
    sectionPath(m_keys[key].first, buffer.name, buffer.parts);
    return matches(buffer.parts);
}

std::uint32_t Hive::addKey(const Parts& parts)
{
    auto key = static_cast<std::uint32_t>(m_keys.size());
    m_keys.push_back(KeyEntry{kNoSection, kNoSection});
    m_edited.emplace(key, Key{KeyPath(parts.begin(), parts.end()), {}, {}, {}});
    m_index.add(hashPath(parts), key);
    return key;
}

Key& Hive::edit(std::uint32_t key)
{
    auto edited = m_edited.find(key);
    if (edited == m_edited.end())
        edited = m_edited.emplace(key, readKey(key)).first;
    return edited->second;
}

bool Hive::keyExists(std::string_view path) const
{
    std::u16string units = toUtf16(path);
    Parts parts;
    splitKeyPath(units, parts);
    if (parts.empty() || findKey(parts))
        return true;
    // Only a key below it can make it exist now.
    PathBuffer buffer;
    for (std::uint32_t key = 0; key < m_keys.size(); ++key)
        if (pathMatches(key, parts, false, buffer))
            return true;
    return false;
}

KeyValues Hive::values(std::string_view path) const
{
    std::u16string units = toUtf16(path);
    Parts parts;
    splitKeyPath(units, parts);
    std::optional<std::uint32_t> key = findKey(parts);
    if (!key)
        return KeyValues();
    auto edited = m_edited.find(*key);
    return KeyValues(edited != m_edited.end() ? edited->second.values : readKey(*key).values);
}

void Hive::setTexts(std::string_view path, const Texts& texts, std::chrono::system_clock::time_point when)
{
    std::u16string units = toUtf16(path);
    Parts parts;
    splitKeyPath(units, parts);
    std::optional<std::uint32_t> found = findKey(parts);
    Key& key = edit(found ? *found : addKey(parts));
    for (const auto& [name, text] : texts) {
        Value value{toUtf16(name), kTypeText, {}};
        appendTextData(value.data, toUtf16(text));
        setValue(key, std::move(value));
    }
    touch(key, when);
}

void Hive::createKey(std::string_view path, std::chrono::system_clock::time_point when)
{
    if (keyExists(path))
        return;
    std::u16string units = toUtf16(path);
    Parts parts;
    splitKeyPath(units, parts);
    touch(edit(addKey(parts)), when);
}

} // namespace zelvane::reg
