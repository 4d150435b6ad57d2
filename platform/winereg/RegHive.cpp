#include "platform/winereg/RegHive.h"

#include "platform/winereg/RegText.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace zelvane::reg {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
// 100-nanosecond ticks between 1601-01-01, where the registry's clock starts, and 1970-01-01.
constexpr std::int64_t kTicksBefore1970 = 116444736000000000;
constexpr std::uint32_t kNoSection = std::numeric_limits<std::uint32_t>::max();
// Keys usually hold a few values, which a search finds faster than a table.
constexpr std::size_t kIndexedValues = 16;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s)
{
    s = trimLeft(s);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

void appendHex(std::string& out, unsigned long long value, const char* format = "%llx")
{
    char buffer[24];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    out.append(buffer, static_cast<std::size_t>(length));
}

char16_t unitAt(std::string_view data, std::size_t i)
{
    return static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                 static_cast<unsigned char>(data[2 * i + 1]) << 8);
}

std::u16string unitsOf(std::string_view data)
{
    std::u16string units;
    units.reserve(data.size() / 2);
    for (std::size_t i = 0; i < data.size() / 2; ++i)
        units += unitAt(data, i);
    return units;
}

void appendTextData(std::string& data, std::u16string_view text)
{
    for (char16_t unit : text) {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>(unit >> 8);
    }
    data.append(2, '\0');
}

// A hash of a name that ignores ASCII case, as names compare, mixed into `seed`.
std::uint64_t hashName(std::u16string_view name, std::uint64_t seed)
{
    for (char16_t unit : name)
        seed = (seed ^ foldCase(unit)) * 1099511628211u;
    return seed;
}

template <typename Parts> std::uint64_t hashPath(const Parts& parts)
{
    std::uint64_t seed = 14695981039346656037u;
    for (const auto& part : parts)
        seed = hashName(part, seed) * 31 + 1;
    return seed;
}

template <typename A, typename B> bool startsWithParts(const A& path, const B& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!sameName(path[i], prefix[i]))
            return false;
    return true;
}

// Splits text into lines without their "\n"; a CR before it stays part of the line, so that lines kept as
// they are come back byte for byte.
class LineReader final {
public:
    LineReader(std::string_view text, std::size_t begin, std::size_t end)
        : m_text(text.substr(0, end)), m_pos(begin)
    {
    }

    bool next(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        m_start = m_pos;
        std::size_t end = std::min(m_text.find('\n', m_pos), m_text.size());
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        ++m_number;
        return true;
    }

    // Where the line last read starts.
    std::size_t lineStart() const { return m_start; }
    // Where the next line starts; past the text when the last line had no "\n".
    std::size_t position() const { return m_pos; }
    std::size_t lineNumber() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_start = 0;
    std::size_t m_number = 0;
};

// "hex(N):" with N in hex; the length of that prefix, or 0 when `text` does not start with one.
std::size_t hexTypePrefix(std::string_view text, std::uint32_t& type)
{
    if (!text.starts_with("hex("))
        return 0;
    std::size_t pos = 4;
    unsigned long long value = 0;
    for (; pos < text.size() && hexDigit(text[pos]) >= 0 && value <= 0xFFFFFFFF; ++pos)
        value = value * 16 + static_cast<unsigned>(hexDigit(text[pos]));
    type = static_cast<std::uint32_t>(value);
    bool closed = pos > 4 && value <= 0xFFFFFFFF && text.substr(pos).starts_with("):");
    return closed ? pos + 2 : 0;
}

// Reads "xx,xx,..." from the start of `text` into `data`; the rest of the text, or nothing on a bad byte.
std::optional<std::string_view> readHexBytes(std::string_view text, std::string& data)
{
    while (!text.empty() && hexDigit(text.front()) >= 0) {
        unsigned value = 0;
        for (; !text.empty() && hexDigit(text.front()) >= 0; text.remove_prefix(1))
            if ((value = value * 16 + static_cast<unsigned>(hexDigit(text.front()))) > 0xFF)
                return std::nullopt;
        data += static_cast<char>(value);
        text = trimLeft(text);
        if (!text.empty() && text.front() == ',')
            text = trimLeft(text.substr(1));
    }
    return text;
}

// Long binary data goes on over lines that end in "\".
bool parseHexData(std::string_view text, LineReader& lines, std::string& data)
{
    for (;;) {
        std::optional<std::string_view> rest = readHexBytes(text, data);
        if (!rest)
            return false;
        std::string_view tail = trim(*rest);
        if (tail.empty())
            return true;
        if (tail != "\\" || !lines.next(text))
            return false;
        text = trimLeft(text);
    }
}

bool parseQuoted(std::string_view text, std::u16string& scratch, std::string& data)
{
    scratch.clear();
    std::size_t end = unescapeText(text, '"', scratch);
    if (end == std::string_view::npos || !trim(text.substr(end)).empty())
        return false;
    appendTextData(data, scratch);
    return true;
}

bool parseDword(std::string_view text, std::string& data)
{
    text = trim(text);
    bool allHex = std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; });
    if (text.empty() || text.size() > 8 || !allHex)
        return false;
    unsigned long value = 0;
    for (char c : text)
        value = value * 16 + static_cast<unsigned>(hexDigit(c));
    for (int shift = 0; shift < 32; shift += 8)
        data += static_cast<char>((value >> shift) & 0xFF);
    return true;
}

bool parseData(std::string_view text, LineReader& lines, std::u16string& scratch, Value& value)
{
    enum class Form { Quoted, Dword, Hex };
    struct Prefix {
        std::string_view text;
        std::uint32_t type;
        Form form;
    };
    static constexpr Prefix kPrefixes[] = {{"\"", kTypeText, Form::Quoted},
                                           {"str:\"", kTypeText, Form::Quoted},
                                           {"str(2):\"", kTypeExpandText, Form::Quoted},
                                           {"str(7):\"", kTypeMultiText, Form::Quoted},
                                           {"dword:", kTypeDword, Form::Dword},
                                           {"hex:", kTypeBinary, Form::Hex}};
    for (const Prefix& prefix : kPrefixes) {
        if (!text.starts_with(prefix.text))
            continue;
        value.type = prefix.type;
        text.remove_prefix(prefix.text.size());
        if (prefix.form == Form::Quoted)
            return parseQuoted(text, scratch, value.data);
        return prefix.form == Form::Dword ? parseDword(text, value.data)
                                          : parseHexData(text, lines, value.data);
    }
    std::size_t length = hexTypePrefix(text, value.type);
    return length > 0 && parseHexData(text.substr(length), lines, value.data);
}

// Reads the value whose line (without its leading blanks) is `line`, and the lines it goes on over, into
// `value`, whose buffers are reused.
bool readValue(std::string_view line, LineReader& lines, std::u16string& scratch, Value& value)
{
    value.name.clear();
    value.data.clear();
    std::size_t pos = 1;
    if (line.front() == '"') {
        pos = unescapeText(line.substr(1), '"', value.name);
        if (pos == std::string_view::npos)
            return false;
        pos += 1;
    }
    std::string_view rest = trimLeft(line.substr(pos));
    return !rest.empty() && rest.front() == '=' && parseData(trimLeft(rest.substr(1)), lines, scratch, value);
}

// Reads the "[...]" line whose rest after the "[" is `rest`: the name, and the stamp after the "]".
bool readHeader(std::string_view rest, std::u16string& name, std::string_view& stamp)
{
    name.clear();
    std::size_t end = unescapeText(rest, ']', name);
    if (end == std::string_view::npos)
        return false;
    stamp = trim(rest.substr(end));
    return std::all_of(stamp.begin(), stamp.end(), isDigit);
}

std::string_view optionName(std::string_view option)
{
    return trim(option.substr(0, option.find('=')));
}

// A key's option appears once; a section read again for the same key updates it.
void setOption(Key& key, std::string option)
{
    std::string_view name = optionName(option);
    auto found = std::find_if(key.options.begin(), key.options.end(),
                              [&](const std::string& old) { return optionName(old) == name; });
    if (found != key.options.end())
        *found = std::move(option);
    else
        key.options.push_back(std::move(option));
}

// Replaces the value of that name, keeping the name's stored case, or adds it. Keys with many values find
// them through `index`.
void mergeValue(std::vector<Value>& values, Value value, HashIndex& index)
{
    auto sameAs = [&](std::size_t i) { return sameName(values[i].name, value.name); };
    std::optional<std::size_t> found;
    if (values.size() < kIndexedValues) {
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const Value& v) { return sameName(v.name, value.name); });
        found = it == values.end() ? std::nullopt : std::optional<std::size_t>(it - values.begin());
    } else {
        found = index.find(hashName(value.name, 0), sameAs);
    }
    if (found) {
        values[*found].type = value.type;
        values[*found].data = std::move(value.data);
        return;
    }
    values.push_back(std::move(value));
    if (values.size() == kIndexedValues)
        for (std::size_t i = 0; i < values.size(); ++i)
            index.add(hashName(values[i].name, 0), static_cast<std::uint32_t>(i));
    else if (values.size() > kIndexedValues)
        index.add(hashName(values.back().name, 0), static_cast<std::uint32_t>(values.size() - 1));
}

// The "[...]" line of a key, without its "\n".
template <typename Parts> void appendKeyHeader(std::string& out, const Parts& parts, std::string_view stamp)
{
    out += '[';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += "\\\\";
        appendEscapedText(out, parts[i], "[]");
    }
    out += ']';
    if (!stamp.empty()) {
        out += ' ';
        out += stamp;
    }
}

// Texts are written as quoted strings only when they end in their terminator, so that they read back
// with the same bytes.
bool appendQuoted(std::string& out, const Value& value)
{
    bool isText = value.type == kTypeText || value.type == kTypeExpandText || value.type == kTypeMultiText;
    std::size_t units = value.data.size() / 2;
    if (!isText || value.data.size() % 2 != 0 || units == 0 || unitAt(value.data, units - 1) != 0)
        return false;
    if (value.type != kTypeText) {
        out += "str(";
        appendHex(out, value.type);
        out += "):";
    }
    out += '"';
    appendEscapedText(out, unitsOf(std::string_view(value.data).substr(0, 2 * (units - 1))), "\"");
    out += '"';
    return true;
}

bool appendDword(std::string& out, const Value& value)
{
    if (value.type != kTypeDword || value.data.size() != 4)
        return false;
    unsigned long long number = 0;
    for (int i = 3; i >= 0; --i)
        number = number << 8 | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
    out += "dword:";
    appendHex(out, number, "%08llx");
    return true;
}

// Binary data breaks its line after the comma that passes column 76, as the registry itself writes it.
void appendHexForm(std::string& out, const Value& value, std::size_t column)
{
    std::size_t start = out.size();
    if (value.type == kTypeBinary) {
        out += "hex:";
    } else {
        out += "hex(";
        appendHex(out, value.type);
        out += "):";
    }
    column += out.size() - start;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        appendHex(out, static_cast<unsigned char>(value.data[i]), "%02llx");
        column += 2;
        if (i + 1 == value.data.size())
            break;
        out += ',';
        if (++column > 76) {
            out += "\\\n  ";
            column = 2;
        }
    }
}

// A value's line, or lines, with the "\n" at the end.
void appendValue(std::string& out, const Value& value)
{
    std::size_t start = out.size();
    if (value.name.empty()) {
        out += "@=";
    } else {
        out += '"';
        appendEscapedText(out, value.name, "\"");
        out += "\"=";
    }
    if (!appendQuoted(out, value) && !appendDword(out, value))
        appendHexForm(out, value, out.size() - start);
    out += '\n';
}

void appendKeyText(std::string& out, const Key& key)
{
    out += '\n';
    appendKeyHeader(out, key.path, key.stamp);
    out += '\n';
    for (const std::string& option : key.options) {
        out += option;
        out += '\n';
    }
    for (const Value& value : key.values)
        appendValue(out, value);
}

void setValue(Key& key, Value value)
{
    auto found = std::find_if(key.values.begin(), key.values.end(),
                              [&](const Value& old) { return sameName(old.name, value.name); });
    if (found == key.values.end())
        return key.values.push_back(std::move(value));
    found->type = value.type;
    found->data = std::move(value.data);
}

// Records that the key changed at `when`.
void touch(Key& key, std::chrono::system_clock::time_point when)
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    auto sinceEpoch = when.time_since_epoch();
    key.stamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
    auto ticks = std::chrono::duration_cast<Ticks>(sinceEpoch).count() + kTicksBefore1970;
    std::string option = "#time=";
    appendHex(option, static_cast<unsigned long long>(ticks));
    setOption(key, std::move(option));
}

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
        std::optional<std::uint32_t> key = m_hive.m_index.find(hash, [&](std::uint32_t k) {
            m_hive.sectionPath(m_hive.m_keys[k].first, m_otherName, m_otherParts);
            return m_otherParts.size() == m_parts.size() && startsWithParts(m_otherParts, m_parts);
        });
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
    std::u16string m_name, m_otherName, m_scratch;
    Hive::Parts m_parts, m_otherParts;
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
    std::u16string name;
    Parts other;
    return m_index.find(hashPath(parts), [&](std::uint32_t key) {
        if (auto edited = m_edited.find(key); edited != m_edited.end())
            return edited->second.path.size() == parts.size() && startsWithParts(edited->second.path, parts);
        sectionPath(m_keys[key].first, name, other);
        return other.size() == parts.size() && startsWithParts(other, parts);
    });
}

bool Hive::startsWith(std::uint32_t key, const Parts& parts) const
{
    if (auto edited = m_edited.find(key); edited != m_edited.end())
        return startsWithParts(edited->second.path, parts);
    std::u16string name;
    Parts other;
    sectionPath(m_keys[key].first, name, other);
    return startsWithParts(other, parts);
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
    for (std::uint32_t key = 0; key < m_keys.size(); ++key)
        if (startsWith(key, parts))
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
