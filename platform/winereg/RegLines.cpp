#include "platform/winereg/RegLines.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zelvane::reg {
namespace {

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
void appendHexForm(std::string& out, const Value& value, std::size_t column, std::string_view newline)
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
            out += '\\';
            out += newline;
            out += "  ";
            column = 2;
        }
    }
}

// The "[...]" line of a key, without its "\n".
void appendKeyHeader(std::string& out, const KeyPath& path, std::string_view stamp)
{
    out += '[';
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            out += "\\\\";
        appendEscapedText(out, path[i], "[]");
    }
    out += ']';
    if (!stamp.empty()) {
        out += ' ';
        out += stamp;
    }
}

void appendLines(std::string& out, const std::vector<std::string>& lines, std::string_view newline)
{
    for (const std::string& line : lines) {
        out += line;
        out += newline;
    }
}

} // namespace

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

void mergeRepeated(std::vector<Value>& values)
{
    std::unordered_map<std::u16string, std::size_t> places; // by the name in one case
    std::size_t kept = 0;
    for (Value& value : values) {
        std::u16string folded = value.name;
        std::transform(folded.begin(), folded.end(), folded.begin(), foldCase);
        auto [place, first] = places.try_emplace(std::move(folded), kept);
        if (!first) {
            Value& earlier = values[place->second];
            earlier.type = value.type;
            earlier.data = std::move(value.data);
            earlier.notes.insert(earlier.notes.end(), value.notes.begin(), value.notes.end());
        } else if (&values[kept++] != &value) {
            values[kept - 1] = std::move(value);
        }
    }
    values.resize(kept);
}

void appendValue(std::string& out, const Value& value, std::string_view newline)
{
    appendLines(out, value.notes, newline);
    std::size_t start = out.size();
    if (value.name.empty()) {
        out += "@=";
    } else {
        out += '"';
        appendEscapedText(out, value.name, "\"");
        out += "\"=";
    }
    if (!appendQuoted(out, value) && !appendDword(out, value))
        appendHexForm(out, value, out.size() - start, newline);
    out += newline;
}

void appendKeyText(std::string& out, const Key& key)
{
    appendKeyHeader(out, key.path, key.stamp);
    out += key.newline;
    appendLines(out, key.options, key.newline);
    for (const Value& value : key.values)
        appendValue(out, value, key.newline);
    appendLines(out, key.closingNotes, key.newline);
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

} // namespace zelvane::reg
