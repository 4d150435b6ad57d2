#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvane::reg {

// The value types the program tells apart; any other number is kept and written back as it came.
inline constexpr std::uint32_t kTypeText = 1;
inline constexpr std::uint32_t kTypeExpandText = 2;
inline constexpr std::uint32_t kTypeBinary = 3;
inline constexpr std::uint32_t kTypeDword = 4;
inline constexpr std::uint32_t kTypeMultiText = 7;

// One named value; `data` holds the bytes as the registry stores them (texts in UTF-16LE with their
// terminator). The empty name is the key's default value.
struct Value {
    std::u16string name;
    std::uint32_t type = kTypeText;
    std::string data;
};

using KeyPath = std::vector<std::u16string>;

// One key read in full: its "[...]" sections merged, as the registry reads them.
struct Key {
    KeyPath path;                     // from the root
    std::string stamp;                // seconds since 1970 after the "]", as read; empty when absent
    std::vector<std::string> options; // the "#..." lines that follow the section's header
    std::vector<Value> values;
};

// The value of that name (names compare without regard to ASCII case), or null.
const Value* findValue(const std::vector<Value>& values, std::u16string_view name);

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

// Finds entries again by a hash, with open addressing: nothing is allocated per entry.
class HashIndex final {
public:
    // The entry of that hash for which `same` holds.
    template <typename Same> std::optional<std::uint32_t> find(std::uint64_t hash, Same same) const
    {
        for (std::size_t i = slotOf(static_cast<std::uint32_t>(hash));
             !m_slots.empty() && m_slots[i].entry > 0; i = next(i))
            if (m_slots[i].hash == static_cast<std::uint32_t>(hash) && same(m_slots[i].entry - 1))
                return m_slots[i].entry - 1;
        return std::nullopt;
    }
    // Makes room for `count` entries at once.
    void reserve(std::size_t count);
    void add(std::uint64_t hash, std::uint32_t entry);

private:
    struct Slot {
        std::uint32_t hash = 0;  // the low half of the entry's hash, to pass over most others quickly
        std::uint32_t entry = 0; // one more than the entry; 0 for a free slot
    };
    std::size_t slotOf(std::uint32_t hash) const;
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    void place(Slot slot);
    void rehash(std::size_t size);

    std::vector<Slot> m_slots; // a power of two in size, at most half used
    std::size_t m_used = 0;
};

// Text values to store, by name, in the program's own byte strings.
using Texts = std::vector<std::pair<std::string, std::string>>;

// A whole registry file. It keeps the file's text and reads a key in full only when asked for it, so that
// a file of millions of keys costs little more than its own size; a key without a section of its own
// exists when a section lies below it. Key paths are the program's ("\Software\Maker", empty parts
// ignored); names compare without regard to ASCII case.
class Hive final {
public:
    // Reads a file in the registry's text format; nothing when any line is not understood, so that a file
    // which would lose data is never rewritten. `error`, when given, receives the line that was not.
    static std::optional<Hive> parse(std::string text, std::string* error = nullptr);
    // The file's text: every key and value in the registry's own form, the notes before the first key as
    // they were.
    std::string format() const;

    // True when the key, or a key below it, exists.
    bool keyExists(std::string_view path) const;
    // The values of the key; none when it has no section.
    KeyValues values(std::string_view path) const;
    // Stores the texts in the key, which is added when missing, and stamps the key with `when`.
    void setTexts(std::string_view path, const Texts& texts, std::chrono::system_clock::time_point when);
    // Adds the key, stamped with `when`, unless it exists.
    void createKey(std::string_view path, std::chrono::system_clock::time_point when);

    // The "#" and ";" lines before the first key, such as "#arch=".
    const std::vector<std::string>& preamble() const { return m_preamble; }
    // The keys with a section of their own, in the order of the file, each read in full.
    std::size_t keyCount() const { return m_keys.size(); }
    Key key(std::size_t index) const;

private:
    friend class Scanner;

    // Where a "[...]" line starts in the text, and the next section of the same key.
    struct Section {
        std::size_t begin = 0;
        std::uint32_t next = 0; // 0 when none: the first section never follows another
        // The length of its lines when they are already exactly what format() writes for the key, else 0.
        std::uint32_t verbatim = 0;
    };
    struct KeyEntry {
        std::uint32_t first = 0; // its first section; kNoSection for a key added since reading
        std::uint32_t last = 0;
    };
    using Parts = std::vector<std::u16string_view>;

    std::optional<std::uint32_t> findKey(const Parts& parts) const;
    // Buffers that a search reuses from key to key.
    struct PathBuffer {
        std::u16string name;
        Parts parts;
    };
    // Whether the key's path is `parts` (`whole`) or starts with them.
    bool pathMatches(std::uint32_t key, const Parts& parts, bool whole, PathBuffer& buffer) const;
    std::uint32_t addKey(const Parts& parts);
    Key& edit(std::uint32_t key);
    Key readKey(std::uint32_t key) const;
    std::size_t sectionEnd(std::uint32_t section) const;
    // The name in the section's "[...]" line, in `name`; its parts in `parts`.
    void sectionPath(std::uint32_t section, std::u16string& name, Parts& parts) const;
    void appendKey(std::string& out, std::uint32_t key) const;

    std::string m_text;
    std::vector<std::string> m_preamble;
    std::vector<Section> m_sections;
    std::vector<KeyEntry> m_keys;
    HashIndex m_index;                               // keys by path
    std::unordered_map<std::uint32_t, Key> m_edited; // keys changed or added since reading, by entry
};

} // namespace zelvane::reg
