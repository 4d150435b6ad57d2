#include "platform/winereg/RegHive.h"

#include "platform/winereg/RegLines.h"

#include <algorithm>
#include <utility>

namespace zelvane::reg {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kEmptyFile = "WINE REGISTRY Version 2\n";

// A hash of a key path that ignores ASCII case, as names compare. "\" never occurs inside a part, so it
// marks where each part ends.
template <typename Parts> std::uint64_t hashPath(const Parts& parts)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const auto& part : parts) {
        for (char16_t unit : part)
            hash = (hash ^ foldCase(unit)) * 1099511628211u;
        hash = (hash ^ u'\\') * 1099511628211u;
    }
    return hash;
}

// Whether the key path `path` is `parts` (`whole`) or starts with them.
template <typename Path, typename Parts> bool pathMatches(const Path& path, const Parts& parts, bool whole)
{
    if (path.size() < parts.size() || (whole && path.size() != parts.size()))
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!sameName(path[i], parts[i]))
            return false;
    return true;
}

// A path as the program names a key, split into its parts.
struct ProgramPath {
    explicit ProgramPath(std::string_view path) : units(toUtf16(path))
    {
        splitKeyPath(units, parts);
        hash = hashPath(parts);
    }
    ProgramPath(const ProgramPath&) = delete; // the parts point into `units`
    ProgramPath& operator=(const ProgramPath&) = delete;

    std::u16string units;
    std::vector<std::u16string_view> parts;
    std::uint64_t hash = 0;
};

// What goes between `before` and a key written in the registry's form: the registry puts a blank line
// before every key.
std::string separator(std::string_view before, const std::string& newline)
{
    // A last line that ends in a CR without its LF gets the LF: that CR begins its line end, it is not text.
    if (!before.ends_with('\n'))
        return (before.ends_with('\r') ? std::string("\n") : newline) + newline;
    before.remove_suffix(1);
    return trim(before.substr(before.rfind('\n') + 1)).empty() ? "" : newline;
}

// A line as kept apart from the file, without the CR of a line ending written on Windows.
std::string withoutCr(std::string_view line)
{
    return std::string(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
}

std::string newlineOf(std::string_view line)
{
    return line.ends_with('\r') ? "\r\n" : "\n";
}

} // namespace

// Reads a file in one pass, checking every line as the registry would read it but keeping only where each
// section starts and whose key it is.
class Scanner final {
public:
    explicit Scanner(Hive& hive) : m_hive(hive), m_lines(hive.m_text, 0, hive.m_text.size()) {}

    bool run(std::string* error)
    {
        std::string_view line;
        bool ok =
            m_lines.next(line) && (line.ends_with('\r') ? line.substr(0, line.size() - 1) : line) == kHeader;
        m_filled = m_lines.position();
        while (ok && m_lines.next(line)) {
            std::string_view trimmed = trimLeft(line);
            ok = scanLine(trimmed);
            if (!trimmed.empty())
                m_filled = std::min(m_lines.position(), m_hive.m_text.size());
        }
        if (!ok && error)
            *error = "line " + std::to_string(m_lines.lineNumber()) + " is not understood";
        return ok;
    }

private:
    // Before the first section only notes may stand.
    bool scanLine(std::string_view line)
    {
        if (line.empty())
            return true;
        switch (line.front()) {
        case '[':
            return startSection(line.substr(1));
        case '#':
        case ';':
            return true;
        case '@':
        case '"':
            return !m_hive.m_sections.empty() && readValue(line, m_lines, m_scratch, m_value);
        default:
            return false;
        }
    }

    bool startSection(std::string_view rest)
    {
        std::string_view stamp;
        if (!readHeader(rest, m_name, stamp))
            return false;
        splitKeyPath(m_name, m_parts);
        m_hive.m_sections.push_back(Hive::Section{m_filled, hashPath(m_parts)});
        return true;
    }

    Hive& m_hive;
    LineReader m_lines;
    // Buffers reused from line to line, so that reading allocates nothing for most lines.
    std::u16string m_name, m_scratch;
    Hive::Parts m_parts;
    Value m_value;
    // The end of the last line that is not blank: the blank lines before a section are its own.
    std::size_t m_filled = 0;
};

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

bool Hive::write(const std::function<bool(std::string_view)>& put) const
{
    const std::string_view text = m_text.empty() ? kEmptyFile : std::string_view(m_text);
    std::string_view last; // the piece put last
    std::string keyText;
    auto putText = [&](std::size_t from, std::size_t to) {
        return to == from || put(last = text.substr(from, to - from));
    };
    auto putKey = [&](const Key& key) {
        keyText = separator(last, key.newline);
        appendKeyText(keyText, key);
        return put(last = keyText);
    };
    std::vector<bool> written(m_edits.size());
    std::size_t copied = 0; // the text before this is put, or left out
    for (std::size_t section = 0; section < m_sections.size() && !m_edits.empty(); ++section) {
        auto edit = std::find_if(m_edits.begin(), m_edits.end(), [&](const Edit& e) {
            return m_sections[section].hash == e.hash && pathMatches(sectionPath(section), e.key.path, true);
        });
        if (edit == m_edits.end())
            continue;
        if (!putText(copied, m_sections[section].begin))
            return false;
        copied = sectionEnd(section);
        if (!written[edit - m_edits.begin()] && !putKey(edit->key))
            return false;
        written[edit - m_edits.begin()] = true;
    }
    if (!putText(copied, text.size()))
        return false;
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        if (!written[i] && !putKey(m_edits[i].key))
            return false;
    return true;
}

bool Hive::isUnchanged(std::string_view text) const
{
    return m_edits.empty() && m_text == text;
}

std::size_t Hive::sectionEnd(std::size_t section) const
{
    return section + 1 < m_sections.size() ? m_sections[section + 1].begin : m_text.size();
}

std::string_view Hive::header(std::size_t section) const
{
    std::string_view text(m_text);
    std::size_t start = text.find('[', m_sections[section].begin) + 1;
    return text.substr(start, std::min(text.find('\n', start), text.size()) - start);
}

KeyPath Hive::sectionPath(std::size_t section) const
{
    std::u16string name;
    std::string_view stamp;
    readHeader(header(section), name, stamp);
    Parts parts;
    splitKeyPath(name, parts);
    return KeyPath(parts.begin(), parts.end());
}

bool Hive::isSectionOf(std::size_t section, std::uint64_t hash, const Parts& parts) const
{
    return m_sections[section].hash == hash && pathMatches(sectionPath(section), parts, true);
}

// The key's sections merged, as the registry reads them: its path and stamp from the first, an option or
// a value read again replacing the one before.
std::optional<Key> Hive::readKey(std::uint64_t hash, const Parts& parts) const
{
    std::optional<Key> key;
    std::u16string scratch;
    Value value;
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        if (!isSectionOf(section, hash, parts))
            continue;
        std::string_view line = header(section);
        if (!key) {
            std::string_view stamp;
            readHeader(line, scratch, stamp);
            key = Key{sectionPath(section), std::string(stamp), {}, {}, {}, newlineOf(line)};
        }
        LineReader lines(m_text, static_cast<std::size_t>(line.data() + line.size() - m_text.data()),
                         sectionEnd(section));
        std::vector<std::string> notes; // a person's notes go with the value below them
        while (lines.next(line)) {
            std::string_view trimmed = trimLeft(line);
            if (!trimmed.empty() && trimmed.front() == ';')
                notes.push_back(withoutCr(line));
            else if (!trimmed.empty() && trimmed.front() == '#')
                setOption(*key, withoutCr(line));
            else if (!trimmed.empty() && readValue(trimmed, lines, scratch, value)) {
                value.notes = std::exchange(notes, {});
                key->values.push_back(std::move(value));
            }
        }
        key->closingNotes.insert(key->closingNotes.end(), notes.begin(), notes.end());
    }
    if (key)
        mergeRepeated(key->values);
    return key;
}

std::size_t Hive::findEdit(std::uint64_t hash, const Parts& parts) const
{
    return std::find_if(m_edits.begin(), m_edits.end(),
                        [&](const Edit& edit) {
                            return edit.hash == hash && pathMatches(edit.key.path, parts, true);
                        }) -
           m_edits.begin();
}

Key& Hive::edit(const Parts& parts)
{
    std::uint64_t hash = hashPath(parts);
    if (std::size_t found = findEdit(hash, parts); found < m_edits.size())
        return m_edits[found].key;
    std::optional<Key> key = readKey(hash, parts);
    // A key added takes the line ending of the file's first line.
    m_edits.push_back(
        Edit{hash, key ? std::move(*key)
                       : Key{KeyPath(parts.begin(), parts.end()),
                             {},
                             {},
                             {},
                             {},
                             newlineOf(std::string_view(m_text).substr(0, m_text.find('\n')))}});
    return m_edits.back().key;
}

bool Hive::keyExists(std::string_view path) const
{
    const ProgramPath key(path);
    if (key.parts.empty() || findEdit(key.hash, key.parts) < m_edits.size())
        return true;
    for (std::size_t section = 0; section < m_sections.size(); ++section)
        if (isSectionOf(section, key.hash, key.parts))
            return true;
    // Only a key below it can make it exist now.
    for (const Edit& edit : m_edits)
        if (pathMatches(edit.key.path, key.parts, false))
            return true;
    std::u16string name;
    std::string_view stamp;
    Parts below;
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        readHeader(header(section), name, stamp);
        splitKeyPath(name, below);
        if (pathMatches(below, key.parts, false))
            return true;
    }
    return false;
}

KeyValues Hive::values(std::string_view path) const
{
    const ProgramPath program(path);
    if (std::size_t edit = findEdit(program.hash, program.parts); edit < m_edits.size())
        return KeyValues(m_edits[edit].key.values);
    std::optional<Key> key = readKey(program.hash, program.parts);
    return key ? KeyValues(std::move(key->values)) : KeyValues();
}

void Hive::setTexts(std::string_view path, const Texts& texts, std::chrono::system_clock::time_point when)
{
    Key& key = edit(ProgramPath(path).parts);
    for (const auto& [name, text] : texts) {
        Value value{toUtf16(name), kTypeText, {}, {}};
        appendTextData(value.data, toUtf16(text));
        setValue(key, std::move(value));
    }
    touch(key, when);
}

void Hive::createKey(std::string_view path, std::chrono::system_clock::time_point when)
{
    if (keyExists(path))
        return;
    touch(edit(ProgramPath(path).parts), when);
}

std::vector<Key> Hive::keys() const
{
    std::vector<Key> keys;
    auto known = [&](const KeyPath& path) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const Key& key) { return pathMatches(key.path, path, true); });
    };
    for (std::size_t section = 0; section < m_sections.size(); ++section) {
        KeyPath path = sectionPath(section);
        if (known(path))
            continue;
        Parts parts(path.begin(), path.end());
        std::size_t edit = findEdit(m_sections[section].hash, parts);
        keys.push_back(edit < m_edits.size() ? m_edits[edit].key : *readKey(m_sections[section].hash, parts));
    }
    for (const Edit& edit : m_edits)
        if (!known(edit.key.path))
            keys.push_back(edit.key);
    return keys;
}

} // namespace zelvane::reg
