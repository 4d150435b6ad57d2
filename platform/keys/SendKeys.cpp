#include "platform/keys/SendKeys.h"

#include "base/Ascii.h"
#include "base/Utf8.h"
#include "platform/NamedKeys.h"
#include "platform/keys/KeyPlan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvane {
namespace {

constexpr std::string_view kCaption = "SendKeys";
constexpr int kMaxRepeat = 1000;

// Control characters are not text: typed through the layout they would press Return, Tab, Escape or
// Backspace, so a file name could act on the receiving window. They have no key here.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Stands for bytes that are no text (a byte that is not part of valid UTF-8, or text read from such bytes
// elsewhere): there is no character to type.
constexpr char32_t kReplacement = 0xFFFD;

// The characters of a key text with the byte offset each starts at (one extra offset marks the end).
struct Decoded {
    std::u32string chars;
    std::vector<std::size_t> starts;
};

Decoded decode(const std::string& bytes)
{
    Decoded decoded;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Char ch = decodeUtf8(std::string_view(bytes).substr(at));
        decoded.starts.push_back(at);
        decoded.chars.push_back(ch.valid ? ch.code : kReplacement);
        at += ch.length;
    }
    decoded.starts.push_back(at);
    return decoded;
}

// One key the syntax asks for, typed `count` times.
struct Key {
    enum class Kind { Character, Named, Place, Unknown };
    Kind kind = Kind::Unknown;
    char32_t character = 0;
    NamedKey named = NamedKey::Enter;
    KeyPlace place = KeyPlace::LeftBracket;
    int count = 1;

    static Key characterKey(char32_t ch) { return {Kind::Character, ch}; }
    static Key namedKey(NamedKey key) { return {.kind = Kind::Named, .named = key}; }
    static Key placeKey(KeyPlace where) { return {.kind = Kind::Place, .place = where}; }
};

// A multi-character name between braces, as its bytes: every name is ASCII, so a name with any other byte
// matches none. The brace names go by character so that they type braces wherever the layout keeps them.
Key keyForName(const std::string& name)
{
    const std::string upper = toAsciiUpper(name);
    if (upper.empty())
        return {};
    if (upper == "LBRACE")
        return Key::characterKey(U'{');
    if (upper == "RBRACE")
        return Key::characterKey(U'}');
    for (const NamedKeyInfo& info : kNamedKeys)
        if (std::ranges::find(info.spellings, std::string_view(upper)) != info.spellings.end())
            return Key::namedKey(info.key);
    return {};
}

int parseCount(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end)
        throw KeyConversionError("'" + text + "' is not a valid integer value");
    return value;
}

// The modifiers that "+^%" hold down: those for the next key alone, and those that open groups keep down
// until their ")". Their presses and releases go into the plan.
class HeldModifiers final {
public:
    explicit HeldModifiers(std::vector<PlannedKey>& plan) : m_plan(plan) {}

    // A modifier the syntax already holds stays as it is: only the one who pressed it lets it go.
    void hold(Modifier modifier)
    {
        bool& down = m_down[static_cast<std::size_t>(modifier)];
        if (down)
            return;
        m_plan.push_back({PlannedKey::Kind::ModifierDown, {}, modifier});
        down = true;
        m_pending.push_back(modifier);
    }

    // Lets go of the modifiers pressed for the key just typed.
    void releasePending()
    {
        release(m_pending);
        m_pending.clear();
    }

    // The modifiers just pressed stay down until the group closes.
    void openGroup() { m_groups.push_back(std::exchange(m_pending, {})); }

    // A ")" that closes no group is not typed and changes nothing.
    void closeGroup()
    {
        if (m_groups.empty())
            return;
        releasePending();
        release(m_groups.back());
        m_groups.pop_back();
    }

    // Lets go of every modifier still held, the latest first.
    void releaseAll()
    {
        releasePending();
        while (!m_groups.empty())
            closeGroup();
    }

private:
    void release(const std::vector<Modifier>& modifiers)
    {
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
            m_plan.push_back({PlannedKey::Kind::ModifierUp, {}, *it});
            m_down[static_cast<std::size_t>(*it)] = false;
        }
    }

    std::vector<PlannedKey>& m_plan;
    std::array<bool, 3> m_down{};
    std::vector<Modifier> m_pending;
    std::vector<std::vector<Modifier>> m_groups;
};

// Reads one key text into a plan, asking the keyboard which keys each character and name take.
class Planner final {
public:
    Planner(KeySink& keyboard, const std::string& keys)
        : m_keyboard(keyboard), m_keys(keys), m_text(decode(keys)), m_modifiers(m_plan.keys)
    {
    }

    KeyPlan plan() &&
    {
        try {
            while (m_plan.reachedEnd && m_at < m_text.chars.size())
                m_plan.reachedEnd = step();
        } catch (const KeyConversionError& error) {
            m_plan.conversionError = error.what();
        }
        m_modifiers.releaseAll();
        return std::move(m_plan);
    }

private:
    char32_t at(std::size_t index) const { return index < m_text.chars.size() ? m_text.chars[index] : 0; }

    bool step()
    {
        char32_t ch = m_text.chars[m_at++];
        switch (ch) {
        case U'+':
            m_modifiers.hold(Modifier::Shift);
            break;
        case U'^':
            m_modifiers.hold(Modifier::Ctrl);
            break;
        case U'%':
            m_modifiers.hold(Modifier::Alt);
            break;
        case U'(':
            m_modifiers.openGroup();
            break;
        case U')':
            m_modifiers.closeGroup();
            break;
        case U'~':
            type(Key::namedKey(NamedKey::Enter));
            break;
        case U'{':
            return braces();
        default:
            type(Key::characterKey(ch));
        }
        return true;
    }

    // At a "{": "{{", a key name, or a brace that is never closed.
    bool braces()
    {
        if (at(m_at) == U'{') {
            m_at = std::min(m_at + 2, m_text.chars.size());
            type(Key::placeKey(KeyPlace::LeftBracket));
            return true;
        }
        std::size_t close = m_text.chars.find(U'}', m_at);
        if (close == std::u32string::npos) {
            m_plan.boxes.emplace_back("No Close");
            return false;
        }
        std::size_t open = m_at;
        m_at = close + 1;
        if (at(m_at) == U'}') {
            ++m_at;
            type(Key::placeKey(KeyPlace::RightBracket));
            return true;
        }
        type(keyBetween(open, close));
        return true;
    }

    // What "{NAME}" or "{NAME n}" asks for. The blank is looked for after the first character so that
    // "{  3}" types three blanks.
    Key keyBetween(std::size_t begin, std::size_t end) const
    {
        std::u32string_view text(m_text.chars);
        if (end - begin == 1)
            return Key::characterKey(text[begin]);
        std::size_t blank = std::min(text.find(U' ', begin + 1), end);
        int count = blank == end ? 1 : parseCount(bytes(blank + 1, end));
        // A count past any sane use would type for minutes on end: the key is refused like an unknown one.
        if (count > kMaxRepeat)
            return {};
        Key key = blank - begin == 1 ? Key::characterKey(text[begin]) : keyForName(bytes(begin, blank));
        key.count = count;
        return key;
    }

    std::string bytes(std::size_t begin, std::size_t end) const
    {
        return m_keys.substr(m_text.starts[begin], m_text.starts[end] - m_text.starts[begin]);
    }

    // Plans the key `count` times and then lets go of the modifiers that were pressed just for it.
    void type(const Key& key)
    {
        std::optional<KeyUnit> keys = keysFor(key);
        for (int i = 0; keys && i < key.count; ++i)
            m_plan.keys.push_back({PlannedKey::Kind::Keys, *keys, Modifier::Shift});
        m_modifiers.releasePending();
    }

    // A named key the layout lacks is left out; a character is never left out without its box.
    std::optional<KeyUnit> keysFor(const Key& key)
    {
        switch (key.kind) {
        case Key::Kind::Character: {
            const bool text = key.character != kReplacement && !isControl(key.character);
            std::optional<KeyUnit> keys = text ? m_keyboard.keysFor(key.character) : std::nullopt;
            // One box says all there is to say about a character: a name that repeats it (or a run of
            // bytes that are no text) would otherwise bring up a flood of them.
            if (!keys && m_boxed.insert(key.character).second)
                m_plan.boxes.emplace_back("Invalid KeyName");
            return keys;
        }
        case Key::Kind::Named:
            return m_keyboard.keysFor(key.named);
        case Key::Kind::Place:
            return m_keyboard.keysFor(key.place, true);
        case Key::Kind::Unknown:
            break;
        }
        m_plan.boxes.emplace_back("Invalid Key Name");
        return std::nullopt;
    }

    KeySink& m_keyboard;
    const std::string& m_keys;
    Decoded m_text;
    std::size_t m_at = 0;
    KeyPlan m_plan;
    HeldModifiers m_modifiers;
    std::set<char32_t> m_boxed;
};

// A plan typed on the keyboard that planned it, which stays in its typing job until this is destroyed.
class PlannedJob final : public TypingJob {
public:
    PlannedJob(KeySink& keyboard, KeyPlan plan) : m_keyboard(keyboard), m_plan(std::move(plan)) {}
    ~PlannedJob() override { m_keyboard.endTyping(); }
    PlannedJob(const PlannedJob&) = delete;
    PlannedJob& operator=(const PlannedJob&) = delete;

    const std::vector<std::string>& boxes() const { return m_plan.boxes; }

    TypingConsent consent() const override { return m_keyboard.consent(); }
    Result allow() override { return m_keyboard.allowTyping(); }

    bool type() override
    {
        if (std::exchange(m_typed, true))
            return false;
        const bool typed = replay(m_plan.keys, m_keyboard);
        if (m_plan.conversionError)
            throw KeyConversionError(*m_plan.conversionError);
        return typed && m_plan.reachedEnd;
    }
    TypingStop stopReason() const override { return m_keyboard.stopReason(); }

private:
    KeySink& m_keyboard;
    KeyPlan m_plan;
    bool m_typed = false;
};

} // namespace

SendKeysTyper::SendKeysTyper(KeySink& keyboard, Dialogs& dialogs) : m_keyboard(keyboard), m_dialogs(dialogs)
{
}

bool SendKeysTyper::SendKeys(const std::string& keys, bool /*wait*/)
{
    std::unique_ptr<TypingJob> job = prepare(keys);
    return job && job->allow().ok && job->type();
}

std::unique_ptr<TypingJob> SendKeysTyper::prepare(const std::string& keys)
{
    if (keys.empty())
        return nullptr;
    if (!m_keyboard.beginTyping()) {
        m_keyboard.endTyping();
        return nullptr;
    }
    auto job = std::make_unique<PlannedJob>(m_keyboard, Planner(m_keyboard, keys).plan());
    for (const std::string& box : job->boxes())
        m_dialogs.plain(std::string(kCaption), box);
    return job;
}

} // namespace zelvane
