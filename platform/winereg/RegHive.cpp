#include "platform/winereg/RegHive.h"

#include "platform/winereg/RegText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zelvane::reg {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
// 100-nanosecond ticks between 1601-01-01, where the registry's clock starts, and 1970-01-01.
constexpr std::int64_t kTicksBefore1970 = 116444736000000000;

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

std::string hexNumber(unsigned long long value, const char* format = "%llx")
{
    char buffer[24];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::u16string unitsOf(std::string_view data)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                       static_cast<unsigned char>(data[i + 1]) << 8);
    return units;
}

KeyPath splitStoredPath(std::u16string_view name)
{
    KeyPath path;
    path.reserve(static_cast<std::size_t>(std::count(name.begin(), name.end(), u'\\')) + 1);
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = std::min(name.find(u'\\', start), name.size());
        if (end > start)
            path.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

bool startsWithPath(const KeyPath& path, const KeyPath& prefix)
{
    return path.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::u16string& a, const std::u16string& b) { return sameName(a, b); });
}

bool samePath(const KeyPath& a, const KeyPath& b)
{
    return a.size() == b.size() && startsWithPath(a, b);
}

// A hash of a name that ignores ASCII case, as names compare, mixed into `seed`.
std::size_t hashName(std::u16string_view name, std::size_t seed)
{
    for (char16_t unit : name)
        seed = (seed ^ (unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit)) * 1099511628211u;
    return seed;
}

std::size_t hashPath(const KeyPath& path)
{
    std::size_t seed = 14695981039346656037u;
    for (const std::u16string& part : path)
        seed = hashName(part, seed) * 31 + 1;
    return seed;
}

// Finds entries again by their hash, with open addressing: nothing is allocated per entry, so that a file
// of millions of keys costs little more than reading it.
class HashIndex final {
public:
    // The entry of that hash for which `same` holds.
    template <typename Same> std::optional<std::size_t> find(std::size_t hash, Same same) const
    {
        for (std::size_t i = slotOf(hash); !m_slots.empty() && m_slots[i].entry > 0; i = next(i))
            if (m_slots[i].hash == hash && same(m_slots[i].entry - 1))
                return m_slots[i].entry - 1;
        return std::nullopt;
    }

    // Makes room for `count` entries at once.
    void reserve(std::size_t count)
    {
        std::size_t size = 64;
        while (size < 2 * count)
            size *= 2;
        if (size > m_slots.size())
            rehash(size);
    }

    void add(std::size_t hash, std::size_t entry)
    {
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        place(Slot{hash, entry + 1});
        ++m_used;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t entry = 0; // one more than the entry; 0 for a free slot
    };

    // The low bits of a name's hash vary little between similar names: mix them before using them.
    std::size_t slotOf(std::size_t hash) const
    {
        hash ^= hash >> 31;
        hash *= 0x7fb5d329728ea185u;
        hash ^= hash >> 27;
        return m_slots.empty() ? 0 : hash & (m_slots.size() - 1);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void place(Slot slot)
    {
        std::size_t i = slotOf(slot.hash);
        while (m_slots[i].entry > 0)
            i = next(i);
        m_slots[i] = slot;
    }

    void grow() { rehash(std::max<std::size_t>(64, 2 * m_slots.size())); }

    void rehash(std::size_t size)
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        for (const Slot& slot : old)
            if (slot.entry > 0)
                place(slot);
    }

    std::vector<Slot> m_slots; // a power of two in size, at most half used
    std::size_t m_used = 0;
};

std::optional<std::size_t> indexOfKey(const Hive& hive, const KeyPath& path)
{
    for (std::size_t i = 0; i < hive.keys.size(); ++i)
        if (samePath(hive.keys[i].path, path))
            return i;
    return std::nullopt;
}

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

bool parseQuoted(std::string_view text, std::string& data)
{
    std::u16string units;
    std::size_t end = unescapeText(text, '"', units);
    if (end == std::string_view::npos || !trim(text.substr(end)).empty())
        return false;
    data = textData(units);
    return true;
}

bool parseDword(std::string_view text, std::string& data)
{
    text = trim(text);
    bool allHex = std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; });
    if (text.empty() || text.size() > 8 || !allHex)
        return false;
    unsigned long value = std::stoul(std::string(text), nullptr, 16);
    for (int shift = 0; shift < 32; shift += 8)
        data += static_cast<char>((value >> shift) & 0xFF);
    return true;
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

// Splits text into lines without their "\n"; a CR before it stays part of the line, so that lines kept as
// they are come back byte for byte.
class LineReader final {
public:
    explicit LineReader(std::string_view text) : m_rest(text) {}

    bool next(std::string_view& line)
    {
        if (m_rest.empty())
            return false;
        std::size_t end = std::min(m_rest.find('\n'), m_rest.size());
        line = m_rest.substr(0, end);
        m_rest.remove_prefix(std::min(end + 1, m_rest.size()));
        return true;
    }

private:
    std::string_view m_rest;
};

// Reads a file in one pass: keys and values are found again through hash tables, so a file costs time in
// proportion to its size however many keys it holds.
class Parser final {
public:
    explicit Parser(std::string_view text) : m_lines(text) {}
    std::optional<Hive> run(std::string_view text);

private:
    bool parseLine(std::string_view raw);
    void keepNote(std::string_view raw);
    bool startKey(std::string_view rest);
    bool addValue(std::string_view line);
    void storeValue(Value value);
    bool parseData(std::string_view text, Value& value);
    bool parseHexData(std::string_view text, std::string& data);

    LineReader m_lines;
    Hive m_hive;
    std::optional<std::size_t> m_current; // the section being read
    std::u16string m_name;                // the section name being read, kept to spare allocations
    HashIndex m_keyIndex;                 // keys by path
    HashIndex m_valueIndex;               // values of keys that hold many, by key and name
};

// Keys usually hold a few values, which a search finds faster than a table.
constexpr std::size_t kIndexedValues = 16;

std::optional<Hive> Parser::run(std::string_view text)
{
    // Room for every section at once spares moving millions of keys as the list grows.
    std::size_t sections = 0;
    for (std::size_t at = text.find("\n["); at != std::string_view::npos; at = text.find("\n[", at + 2))
        ++sections;
    m_hive.keys.reserve(sections);
    m_keyIndex.reserve(sections);
    std::string_view line;
    if (!m_lines.next(line) || (line.ends_with('\r') ? line.substr(0, line.size() - 1) : line) != kHeader)
        return std::nullopt;
    while (m_lines.next(line))
        if (!parseLine(line))
            return std::nullopt;
    return std::move(m_hive);
}

bool Parser::parseLine(std::string_view raw)
{
    std::string_view line = trimLeft(raw);
    if (line.empty())
        return true;
    switch (line.front()) {
    case '[':
        return startKey(line.substr(1));
    case '@':
    case '"':
        return m_current && addValue(line);
    case '#':
    case ';':
        keepNote(raw);
        return true;
    default:
        return false;
    }
}

// Comments inside sections are not kept; the notes before the first section describe the whole file.
// Notes keep every byte of their line, blanks and CRs included.
void Parser::keepNote(std::string_view raw)
{
    if (!m_current)
        m_hive.preamble.emplace_back(raw);
    else if (trimLeft(raw).front() == '#')
        setOption(m_hive.keys[*m_current], std::string(raw));
}

bool Parser::startKey(std::string_view rest)
{
    std::u16string& name = m_name;
    name.clear();
    std::size_t end = unescapeText(rest, ']', name);
    if (end == std::string_view::npos)
        return false;
    std::string_view stamp = trim(rest.substr(end));
    if (!std::all_of(stamp.begin(), stamp.end(), isDigit))
        return false;
    KeyPath path = splitStoredPath(name);
    std::size_t hash = hashPath(path);
    m_current = m_keyIndex.find(hash, [&](std::size_t i) { return samePath(m_hive.keys[i].path, path); });
    if (!m_current) {
        m_current = m_hive.keys.size();
        m_keyIndex.add(hash, *m_current);
        m_hive.keys.push_back(Key{std::move(path), std::string(stamp), {}, {}});
    }
    return true;
}

// As setValue. The hash of a name differs between keys, as it starts from the key's index.
void Parser::storeValue(Value value)
{
    std::vector<Value>& values = m_hive.keys[*m_current].values;
    auto hashOf = [&](const Value& v) { return hashName(v.name, *m_current * 1099511628211u); };
    auto sameAs = [&](std::size_t i) { return sameName(values[i].name, value.name); };
    std::optional<std::size_t> found;
    if (values.size() < kIndexedValues) {
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const Value& v) { return sameName(v.name, value.name); });
        found = it == values.end() ? std::nullopt : std::optional<std::size_t>(it - values.begin());
    } else {
        found = m_valueIndex.find(hashOf(value), sameAs);
    }
    if (found) {
        values[*found].type = value.type;
        values[*found].data = std::move(value.data);
        return;
    }
    values.push_back(std::move(value));
    if (values.size() == kIndexedValues)
        for (std::size_t i = 0; i < values.size(); ++i)
            m_valueIndex.add(hashOf(values[i]), i);
    else if (values.size() > kIndexedValues)
        m_valueIndex.add(hashOf(values.back()), values.size() - 1);
}

bool Parser::addValue(std::string_view line)
{
    Value value;
    std::size_t pos = 1;
    if (line.front() == '"') {
        pos = unescapeText(line.substr(1), '"', value.name);
        if (pos == std::string_view::npos)
            return false;
        pos += 1;
    }
    std::string_view rest = trimLeft(line.substr(pos));
    if (rest.empty() || rest.front() != '=' || !parseData(trimLeft(rest.substr(1)), value))
        return false;
    storeValue(std::move(value));
    return true;
}

bool Parser::parseData(std::string_view text, Value& value)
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
            return parseQuoted(text, value.data);
        return prefix.form == Form::Dword ? parseDword(text, value.data) : parseHexData(text, value.data);
    }
    std::size_t length = hexTypePrefix(text, value.type);
    return length > 0 && parseHexData(text.substr(length), value.data);
}

// Long binary data goes on over lines that end in "\".
bool Parser::parseHexData(std::string_view text, std::string& data)
{
    for (;;) {
        std::optional<std::string_view> rest = readHexBytes(text, data);
        if (!rest)
            return false;
        std::string_view tail = trim(*rest);
        if (tail.empty())
            return true;
        if (tail != "\\" || !m_lines.next(text))
            return false;
        text = trimLeft(text);
    }
}

std::string formatKeyHeader(const Key& key)
{
    std::string out = "\n[";
    for (std::size_t i = 0; i < key.path.size(); ++i)
        out += (i > 0 ? "\\\\" : "") + escapeText(key.path[i], "[]");
    out += key.stamp.empty() ? "]\n" : "] " + key.stamp + "\n";
    for (const std::string& option : key.options)
        out += option + "\n";
    return out;
}

// Texts are written as quoted strings only when they end in their terminator, so that they read back
// with the same bytes.
std::optional<std::string> quotedForm(const Value& value)
{
    bool isText = value.type == kTypeText || value.type == kTypeExpandText || value.type == kTypeMultiText;
    std::u16string units = unitsOf(value.data);
    if (!isText || value.data.size() % 2 != 0 || units.empty() || units.back() != 0)
        return std::nullopt;
    units.pop_back();
    std::string prefix = value.type == kTypeText ? "" : "str(" + hexNumber(value.type) + "):";
    return prefix + "\"" + escapeText(units, "\"") + "\"";
}

std::optional<std::string> dwordForm(const Value& value)
{
    if (value.type != kTypeDword || value.data.size() != 4)
        return std::nullopt;
    unsigned long long number = 0;
    for (int i = 3; i >= 0; --i)
        number = number << 8 | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
    return "dword:" + hexNumber(number, "%08llx");
}

// Binary data breaks its line after the comma that passes column 76, as the registry itself writes it.
std::string hexForm(const Value& value, std::size_t column)
{
    std::string out = value.type == kTypeBinary ? "hex:" : "hex(" + hexNumber(value.type) + "):";
    column += out.size();
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        out += hexNumber(static_cast<unsigned char>(value.data[i]), "%02llx");
        column += 2;
        if (i + 1 == value.data.size())
            break;
        out += ',';
        if (++column > 76) {
            out += "\\\n  ";
            column = 2;
        }
    }
    return out;
}

std::string formatValue(const Value& value)
{
    std::string line = value.name.empty() ? "@=" : "\"" + escapeText(value.name, "\"") + "\"=";
    if (std::optional<std::string> quoted = quotedForm(value))
        return line + *quoted + "\n";
    if (std::optional<std::string> dword = dwordForm(value))
        return line + *dword + "\n";
    return line + hexForm(value, line.size()) + "\n";
}

} // namespace

std::optional<Hive> parseHive(std::string_view text)
{
    // An empty file holds no keys yet; there is nothing in it to lose.
    if (text.empty())
        return Hive{};
    return Parser(text).run(text);
}

std::string formatHive(const Hive& hive)
{
    std::string out = std::string(kHeader) + "\n";
    for (const std::string& line : hive.preamble)
        out += line + "\n";
    for (const Key& key : hive.keys) {
        out += formatKeyHeader(key);
        for (const Value& value : key.values)
            out += formatValue(value);
    }
    return out;
}

KeyPath splitKeyPath(std::string_view path)
{
    KeyPath parts;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.push_back(toUtf16(path.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

bool keyExists(const Hive& hive, const KeyPath& path)
{
    return path.empty() || std::any_of(hive.keys.begin(), hive.keys.end(),
                                       [&](const Key& key) { return startsWithPath(key.path, path); });
}

Key& ensureKey(Hive& hive, const KeyPath& path)
{
    if (std::optional<std::size_t> index = indexOfKey(hive, path))
        return hive.keys[*index];
    return hive.keys.emplace_back(Key{path, {}, {}, {}});
}

std::vector<Value> valuesOf(const Hive& hive, const KeyPath& path)
{
    std::optional<std::size_t> index = indexOfKey(hive, path);
    return index ? hive.keys[*index].values : std::vector<Value>{};
}

const Value* findValue(const std::vector<Value>& values, std::u16string_view name)
{
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const Value& value) { return sameName(value.name, name); });
    return found == values.end() ? nullptr : &*found;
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

void touch(Key& key, std::chrono::system_clock::time_point when)
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    auto sinceEpoch = when.time_since_epoch();
    key.stamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
    auto ticks = std::chrono::duration_cast<Ticks>(sinceEpoch).count() + kTicksBefore1970;
    setOption(key, "#time=" + hexNumber(static_cast<unsigned long long>(ticks)));
}

std::string textData(std::u16string_view text)
{
    std::string data;
    data.reserve(2 * text.size() + 2);
    for (char16_t unit : text) {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>(unit >> 8);
    }
    return data + std::string(2, '\0');
}

std::optional<std::u16string> textOf(const Value& value)
{
    if (value.type != kTypeText && value.type != kTypeExpandText)
        return std::nullopt;
    std::u16string units = unitsOf(value.data);
    if (!units.empty() && units.back() == 0)
        units.pop_back();
    return units;
}

} // namespace zelvane::reg
