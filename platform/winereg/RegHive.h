#pragma once

#include "platform/winereg/RegKey.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvane::reg {

// The values of one key, in the program's own byte strings.
class KeyValues final {
public:
    KeyValues() = default;
    explicit KeyValues(std::vector<Value> values) : m_values(std::move(values)) {}

    // True when the key holds a value of this name.
    bool contains(std::string_view name) const;
    // The text of a text or expandable text value; empty when the value is missing or holds no data;
    // nothing when it holds another type.
    std::optional<std::string> text(std::string_view name) const;

private:
    std::vector<Value> m_values;
};

// Text values to store, by name, in the program's own byte strings.
using Texts = std::vector<std::pair<std::string, std::string>>;

// A whole registry file, kept as its text. Reading checks every line but keeps of each "[...]" section only
// where it starts and a hash of its key's path; a key is read in full when asked for. Writing splices: a
// key the program changed is written in the registry's form where its first section was, its other sections
// left out, and every other byte of the file is copied as it was. A key without a section of its own exists
// when a section lies below it. Key paths are the program's ("\Software\Maker", empty parts ignored); names
// compare without regard to ASCII case.
class Hive final {
public:
    // Reads a file in the registry's text format; nothing when any line is not understood, so that a file
    // which would lose data is never rewritten. `error`, when given, receives the line that was not.
    static std::optional<Hive> parse(std::string text, std::string* error = nullptr);
    // Hands the file's text with the program's changes to `put`, piece by piece, as long as it says yes;
    // false when it said no.
    bool write(const std::function<bool(std::string_view)>& put) const;
    // Whether this is the file `text` as read, without changes.
    bool isUnchanged(std::string_view text) const;

    // True when the key, or a key below it, exists.
    bool keyExists(std::string_view path) const;
    // The values of the key; none when it has no section.
    KeyValues values(std::string_view path) const;
    // Stores the texts in the key, which is added when missing, and stamps the key with `when`.
    void setTexts(std::string_view path, const Texts& texts, std::chrono::system_clock::time_point when);
    // Adds the key, stamped with `when`, unless it exists.
    void createKey(std::string_view path, std::chrono::system_clock::time_point when);

    // Every key with a section of its own, in the order of the file, then the keys added; each read in full.
    std::vector<Key> keys() const;

private:
    friend class Scanner;
    using Parts = std::vector<std::u16string_view>;

    // A section begins with the blank lines before its "[" line and ends where the next one begins.
    struct Section {
        std::size_t begin = 0;
        std::uint64_t hash = 0; // of its key's path, see hashPath()
    };
    // A key changed or added since reading.
    struct Edit {
        std::uint64_t hash = 0;
        Key key;
    };

    std::size_t sectionEnd(std::size_t section) const;
    // The section's "[...]" line after the "[", and the path it names.
    std::string_view header(std::size_t section) const;
    KeyPath sectionPath(std::size_t section) const;
    bool isSectionOf(std::size_t section, std::uint64_t hash, const Parts& parts) const;
    std::optional<Key> readKey(std::uint64_t hash, const Parts& parts) const;
    // The index of the key's edit; m_edits.size() when it has none.
    std::size_t findEdit(std::uint64_t hash, const Parts& parts) const;
    Key& edit(const Parts& parts);

    std::string m_text;
    std::vector<Section> m_sections;
    std::vector<Edit> m_edits;
};

} // namespace zelvane::reg
