#pragma once

#include "platform/winereg/RegKey.h"
#include "platform/winereg/RegText.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a registry file, read and written one at a time: what the hive's reader and writer share.
namespace zelvane::reg {

// `s` without the blanks (spaces, tabs, CR, LF) at its start; trim() at both ends.
std::string_view trimLeft(std::string_view s);
std::string_view trim(std::string_view s);

// The UTF-16 units of stored data (UTF-16LE); appendTextData() stores a text with its terminator.
std::u16string unitsOf(std::string_view data);
void appendTextData(std::string& data, std::u16string_view text);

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

// Reads the value whose line (without its leading blanks) is `line`, and the lines it goes on over, into
// `value`, whose buffers are reused.
bool readValue(std::string_view line, LineReader& lines, std::u16string& scratch, Value& value);

// Reads the "[...]" line whose rest after the "[" is `rest`: the name, and the stamp after the "]".
bool readHeader(std::string_view rest, std::u16string& name, std::string_view& stamp);

// The name of an option line ("#time=..." is "#time").
std::string_view optionName(std::string_view option);

// A key's option appears once; a section read again for the same key updates it.
void setOption(Key& key, std::string option);

// Merges values read more than once: the last one read wins, in the place and spelling of the first, and
// the notes of each are kept.
void mergeRepeated(std::vector<Value>& values);

// A value's notes and line, or lines, each ended with `newline`.
void appendValue(std::string& out, const Value& value, std::string_view newline = "\n");

// A whole key in the registry's form: its "[...]" line, its options, its values with their notes, and the
// notes after them, with the key's own line ending.
void appendKeyText(std::string& out, const Key& key);

// Replaces the value of that name, keeping the name's stored case, or adds it.
void setValue(Key& key, Value value);

// Records that the key changed at `when`.
void touch(Key& key, std::chrono::system_clock::time_point when);

} // namespace zelvane::reg
