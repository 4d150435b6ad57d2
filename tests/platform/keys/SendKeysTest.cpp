#include "platform/keys/SendKeys.h"
#include "platform/EscapeKeys.h"

#include "fakes/FakeDialogs.h"
#include "fakes/RecordingKeySink.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace zelvane {
namespace {

using testing::FakeDialogs;
using testing::RecordingKeySink;
using Events = std::vector<std::string>;

// Two different boxes whose texts differ by little more than a blank: this one is for a character
// that cannot be typed, the next for a name between braces that is unknown or empty, or a repeat
// count that is too large.
constexpr const char* kInvalidKeyName = "Invalid KeyName";
constexpr const char* kInvalidName = "Invalid Key Name";
// For an open brace without its close. It is the one box in the table after which typing stops.
constexpr const char* kNoClose = "No Close";

// The typer is built from the keyboard and the dialogs, so these stand above it: members are made
// in the order of declaration and destroyed in reverse.
struct Typist {
    RecordingKeySink keyboard;
    FakeDialogs dialogs;
    SendKeysTyper typer{keyboard, dialogs};

    // Also checks the kind of each box, so a box from another source fails the test that asks for
    // the texts.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.shown) {
            EXPECT_EQ(box.kind, "SendKeys");
            texts.push_back(box.text);
        }
        return texts;
    }

    // Whatever happened, the job was ended once with nothing left held.
    void expectCleanEnd() const
    {
        // This holds after an early stop or an exception too, but not for empty text, which begins
        // no job.
        EXPECT_EQ(keyboard.begins, 1);
        EXPECT_EQ(keyboard.ends, 1);
        // GoogleTest evaluates the message only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(keyboard.heldAtEnd.empty()) << "still held: " << keyboard.heldAtEnd.front();
    }
};

// One row of the table. `boxes` lists the expected texts in order, `reachedEnd` is the expected
// result of SendKeys(), and `missing` holds the characters the keyboard is to have no key for.
struct Case {
    const char* name;
    std::string keys;
    Events events;
    std::vector<std::string> boxes = {};
    bool reachedEnd = true;
    std::u32string missing = {};
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"plain characters", "ab", {"char:a", "char:b"}},
        {"tilde is Enter", "a~", {"char:a", "key:Enter"}},
        {"UTF-8 characters", "Zü€😀", {"char:Z", "char:ü", "char:€", "char:😀"}},

        {"modifier holds over the next key only", "+ab", {"down:Shift", "char:a", "up:Shift", "char:b"}},
        {"modifiers combine, latest released first",
         "^+a",
         {"down:Ctrl", "down:Shift", "char:a", "up:Shift", "up:Ctrl"}},
        {"modifier over Enter", "%~", {"down:Alt", "key:Enter", "up:Alt"}},
        {"modifier over a named key", "^{F4}", {"down:Ctrl", "key:F4", "up:Ctrl"}},
        {"group holds over every key in it",
         "+(abc)d",
         {"down:Shift", "char:a", "char:b", "char:c", "up:Shift", "char:d"}},
        {"modifier inside a group holds over one key",
         "+(a^b)c",
         {"down:Shift", "char:a", "down:Ctrl", "char:b", "up:Ctrl", "up:Shift", "char:c"}},
        {"nested groups",
         "+(a^(bc)d)e",
         {"down:Shift", "char:a", "down:Ctrl", "char:b", "char:c", "up:Ctrl", "char:d", "up:Shift",
          "char:e"}},
        {"modifier the group holds is not pressed again",
         "+(+ab)c",
         {"down:Shift", "char:a", "char:b", "up:Shift", "char:c"}},
        {"group without a modifier", "(ab)", {"char:a", "char:b"}},
        {"modifier left waiting when its group closes",
         "+(a^)b",
         {"down:Shift", "char:a", "down:Ctrl", "up:Ctrl", "up:Shift", "char:b"}},
        {"close paren that closes nothing", "a)b", {"char:a", "char:b"}},
        {"group never closed", "^(ab", {"down:Ctrl", "char:a", "char:b", "up:Ctrl"}},
        {"modifier at the very end", "a+", {"char:a", "down:Shift", "up:Shift"}},

        {"syntax characters between braces",
         "{+}{^}{%}{~}{(}{)}",
         {"char:+", "char:^", "char:%", "char:~", "char:(", "char:)"}},
        {"single characters between braces", "{a}{ }{€}", {"char:a", "char: ", "char:€"}},
        {"brace names type braces", "{LBRACE}{rbrace}", {"char:{", "char:}"}},
        {"repeat counts",
         "{a 3}{LEFT 2}{LBRACE 2}",
         {"char:a", "char:a", "char:a", "key:Left", "key:Left", "char:{", "char:{"}},
        {"repeat under a modifier", "+{TAB 2}", {"down:Shift", "key:Tab", "key:Tab", "up:Shift"}},
        {"repeat of zero", "{a 0}b", {"char:b"}},
        {"blank repeated", "{  2}", {"char: ", "char: "}},

        {"double open brace uses up the next character", "{{xy", {"place:LeftBracket+shift", "char:y"}},
        {"double open brace at the end", "a{{", {"char:a", "place:LeftBracket+shift"}},
        {"double open brace under a modifier", "^{{x", {"down:Ctrl", "place:LeftBracket+shift", "up:Ctrl"}},
        {"double close brace drops the name", "{a}}b", {"place:RightBracket+shift", "char:b"}},
        {"double close brace drops unknown and empty names quietly",
         "{FOO}}{}}",
         {"place:RightBracket+shift", "place:RightBracket+shift"}},
        {"double close brace drops a bad count unread", "{a x}}", {"place:RightBracket+shift"}},
        {"close brace that closes nothing", "a}b", {"char:a", "char:}", "char:b"}},
        {"third close brace", "{a}}}", {"place:RightBracket+shift", "char:}"}},
        {"double close brace outside a name", "}}", {"char:}", "char:}"}},

        {"unknown name", "{FOO}a", {"char:a"}, {kInvalidName}},
        {"empty name", "{}a", {"char:a"}, {kInvalidName}},
        {"unknown name with a count", "{FOO 3}", {}, {kInvalidName}},
        {"the largest repeat count", "{a 1000}", Events(1000, "char:a")},
        {"a repeat count past it",
         "+{a 1001}{ENTER 2000000000}b",
         {"down:Shift", "up:Shift", "char:b"},
         {kInvalidName, kInvalidName}},
        {"unknown name uses up its modifier",
         "+{FOO}a",
         {"down:Shift", "up:Shift", "char:a"},
         {kInvalidName}},
        {"character without a key", "aØb", {"char:a", "char:b"}, {kInvalidKeyName}, true, U"Ø"},
        {"character without a key uses up its modifier",
         "+Øa",
         {"down:Shift", "up:Shift", "char:a"},
         {kInvalidKeyName},
         true,
         U"Ø"},
        {"control characters are not typed",
         "a\rb\x1b\t\x7f",
         {"char:a", "char:b"},
         {kInvalidKeyName, kInvalidKeyName, kInvalidKeyName, kInvalidKeyName}},
        {"character without a key between braces has its box too, once",
         "{Ø}{Ø 2}bØ",
         {"char:b"},
         {kInvalidKeyName},
         true,
         U"Ø"},
        {"byte that is not UTF-8",
         "a\xFF"
         "b",
         {"char:a", "char:b"},
         {kInvalidKeyName}},
        {"bytes that are no text, broken sequences too, have one box for all",
         "\xE2\x82"
         "a\xED\xA0\x80\xC0\xAF",
         {"char:a"},
         {kInvalidKeyName}},
        {"a replacement character stands for bytes that were no text",
         "a\uFFFD\xFF",
         {"char:a"},
         {kInvalidKeyName}},
        {"byte that is not UTF-8 between braces", "{\xFF}", {}, {kInvalidKeyName}},
        {"open brace never closed stops typing", "a{b~", {"char:a"}, {kNoClose}, false},
        {"early stop releases what is held",
         "%(+a{b",
         {"down:Alt", "down:Shift", "char:a", "up:Shift", "up:Alt"},
         {kNoClose},
         false},
    };
    return table;
}

TEST(SendKeys, TypesTheTableOfSequences)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Typist t;
        // Must come before the typing, as the keyboard has to lack these keys from the start.
        t.keyboard.missing.insert(c.missing.begin(), c.missing.end());
        // A box does not make the result false by itself: rows with unknown names or untypable
        // characters still reach the end, and only those with an unclosed brace do not.
        EXPECT_EQ(t.typer.SendKeys(c.keys, false), c.reachedEnd);
        EXPECT_EQ(t.keyboard.events, c.events);
        EXPECT_EQ(t.boxes(), c.boxes);
        t.expectCleanEnd();
    }
}

// The receiver must read a dead key and the key it changes together: they are one unit, under the same
// modifiers, and the focus is looked at before the unit, never inside it.
TEST(SendKeys, ACharacterMadeWithADeadKeyIsOneUnit)
{
    // SIZE_MAX stands for a focus that is never lost; with 2 it goes after two units.
    for (std::size_t focusFor : {SIZE_MAX, std::size_t{2}}) {
        Typist t;
        // Two characters need a dead key here: ê is ^ and then e, and ^ itself is ^ and then a
        // blank.
        t.keyboard.deadKeys = {{U'ê', {U'^', U'e'}}, {U'^', {U'^', U' '}}};
        t.keyboard.focusFor = focusFor;
        EXPECT_EQ(t.typer.SendKeys("ê+ê" + escapeKeys("^") + "~", false), focusFor == SIZE_MAX);
        const Events all{"dead:^ char:e", "down:Shift",    "dead:^ char:e",
                         "up:Shift",      "dead:^ char: ", "key:Enter"};
        // With a focus for two units the first ê and the press of Shift come through, and the
        // second ê does not. The dead key and its letter counted once; counted apart, they would
        // have used up both units and Shift would not show.
        EXPECT_EQ(t.keyboard.events, focusFor == SIZE_MAX ? all : Events(all.begin(), all.begin() + 2));
        EXPECT_TRUE(t.dialogs.shown.empty());
        EXPECT_EQ(t.keyboard.ends, 1); // which lets go of whatever is still held
    }
}

TEST(SendKeys, KnowsEveryKeyNameInAnyCase)
{
    // Pairs of the name between braces and the name in the recorded event. Several names may stand
    // for one key, as BS, BKSP and BACKSPACE do.
    std::vector<std::pair<std::string, std::string>> names{
        {"ENTER", "Enter"},
        {"TAB", "Tab"},
        {"ESC", "Escape"},
        {"ESCAPE", "Escape"},
        {"BACKSPACE", "Backspace"},
        {"BS", "Backspace"},
        {"BKSP", "Backspace"},
        {"DELETE", "Delete"},
        {"DEL", "Delete"},
        {"INSERT", "Insert"},
        {"INS", "Insert"},
        {"HOME", "Home"},
        {"END", "End"},
        {"PGUP", "PageUp"},
        {"PGDN", "PageDown"},
        {"UP", "Up"},
        {"DOWN", "Down"},
        {"LEFT", "Left"},
        {"RIGHT", "Right"},
        {"CAPSLOCK", "CapsLock"},
        {"NUMLOCK", "NumLock"},
        {"SCROLLLOCK", "ScrollLock"},
        {"BREAK", "Break"},
        {"PRTSC", "PrintScreen"},
        {"HELP", "Help"},
    };
    // F1 to F16 are the same on both sides.
    for (int n = 1; n <= 16; ++n)
        names.emplace_back("F" + std::to_string(n), "F" + std::to_string(n));
    for (const auto& [name, key] : names) {
        std::string lower = name;
        // tolower() is undefined for negative values, which a plain char can have, hence the cast
        // to unsigned char.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& spelling : {name, lower}) {
            SCOPED_TRACE(spelling);
            Typist t;
            EXPECT_TRUE(t.typer.SendKeys("{" + spelling + "}", false));
            EXPECT_EQ(t.keyboard.events, Events{"key:" + key});
            EXPECT_TRUE(t.dialogs.shown.empty());
        }
    }
}

TEST(SendKeys, BadRepeatCountThrowsAfterReleasingModifiers)
{
    // None of these converts to an integer: the count is what follows the first blank, so " 3"
    // comes from two blanks, and 99999999999 does not fit in 32 bits. A number that converts but
    // is above 1000 is another matter, with a box and no exception, as the table shows.
    for (std::string count : {"x", "", "1.5", "3a", " 3", "99999999999", "ü"}) {
        SCOPED_TRACE("count '" + count + "'");
        Typist t;
        try {
            t.typer.SendKeys("+(a{b " + count + "}c", false);
            ADD_FAILURE() << "no KeyConversionError";
        } catch (const KeyConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + count + "' is not a valid integer value");
        }
        // The a typed before the bad count stays typed and Shift is let go on the way out, while
        // neither b nor c is sent.
        EXPECT_EQ(t.keyboard.events, (Events{"down:Shift", "char:a", "up:Shift"}));
        EXPECT_TRUE(t.dialogs.shown.empty());
        t.expectCleanEnd();
    }
}

TEST(SendKeys, EmptyTextTypesNothing)
{
    Typist t;
    // Nothing to type gives false, and no job is begun, so there is none to end.
    EXPECT_FALSE(t.typer.SendKeys("", false));
    EXPECT_EQ(t.keyboard.begins, 0);
    EXPECT_TRUE(t.keyboard.events.empty());
}

TEST(SendKeys, NoKeyboardTypesNothing)
{
    Typist t;
    t.keyboard.keyboardPresent = false;
    EXPECT_FALSE(t.typer.SendKeys("+a~", true));
    EXPECT_TRUE(t.keyboard.events.empty());
    EXPECT_TRUE(t.dialogs.shown.empty());
    // Here, unlike with empty text, the job has begun before the keyboard is found to be absent,
    // so the begin must still have its end.
    t.expectCleanEnd();
}

// Escaped text must come out character for character, whatever syntax it happens to contain.
TEST(EscapeKeys, TypesEveryCharacterAsItself)
{
    struct Text {
        std::string text;
        std::u32string typed;
        int boxes = 0; // one for all the bytes that are not UTF-8
    };
    const std::vector<Text> texts{
        {"(4)Lost{F4}%x~.scx", U"(4)Lost{F4}%x~.scx"},
        {"}}{{", U"}}{{"},
        {"{", U"{"},
        {"}", U"}"},
        {"+^%~()", U"+^%~()"},
        {"a{}b", U"a{}b"},
        {"{{}}}", U"{{}}}"},
        {"{ENTER}{a 3}", U"{ENTER}{a 3}"},
        {"Zürich€ 😀", U"Zürich€ 😀"},
        {"a\xFF{\xE2\x82}b", U"a{}b", 1},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        std::string escaped = escapeKeys(t.text);
        EXPECT_EQ(escaped.find("{{"), std::string::npos) << escaped;
        EXPECT_EQ(escaped.find("}}"), std::string::npos) << escaped;
        Typist typist;
        EXPECT_TRUE(typist.typer.SendKeys(escaped + "~", false));
        Events expected;
        for (char32_t ch : t.typed)
            expected.push_back(RecordingKeySink::charEvent(ch));
        expected.push_back("key:Enter");
        EXPECT_EQ(typist.keyboard.events, expected);
        EXPECT_EQ(typist.dialogs.shown.size(), static_cast<std::size_t>(t.boxes));
        typist.expectCleanEnd();
    }
}

TEST(EscapeKeys, LeavesOrdinaryTextAlone)
{
    EXPECT_EQ(escapeKeys("Lost Temple.scm"), "Lost Temple.scm");
    // Braces get names because "{{}" and "{}}" would contain the doubled forms; other syntax
    // characters are simply put between braces.
    EXPECT_EQ(escapeKeys("a{b}+"), "a{LBRACE}b{RBRACE}{+}");
}

// A box takes the focus from the receiving window: every box comes with the job, before that window is
// brought to the front, and no key before the job types.
TEST(TypingJob, ShowsEveryBoxWhenPreparedAndTypesOnlyWhenTold)
{
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "dropped");
        Typist t;
        t.keyboard.missing = {U'ö'};
        std::unique_ptr<TypingJob> job = t.typer.prepare("Köln ö~");
        ASSERT_TRUE(job);
        EXPECT_EQ(t.boxes(), std::vector<std::string>{kInvalidKeyName}) << "one box for the character";
        EXPECT_TRUE(t.keyboard.events.empty());
        EXPECT_EQ(t.keyboard.ends, 0) << "the job holds the keyboard until it is done";
        if (typed) {
            EXPECT_TRUE(job->type());
            EXPECT_FALSE(job->type()) << "a job types once";
        }
        job.reset();
        const Events events{"char:K", "char:l", "char:n", "char: ", "key:Enter"};
        EXPECT_EQ(t.keyboard.events, typed ? events : Events{});
        EXPECT_EQ(t.boxes().size(), 1u);
        t.expectCleanEnd();
    }
}

TEST(TypingJob, NoneForEmptyTextOrWithoutAKeyboard)
{
    Typist t;
    EXPECT_FALSE(t.typer.prepare(""));
    EXPECT_EQ(t.keyboard.begins, 0);
    t.keyboard.keyboardPresent = false;
    EXPECT_FALSE(t.typer.prepare("a~"));
    EXPECT_EQ(t.keyboard.ends, 1);
}

TEST(TypingJob, StopsWhenTheWindowLosesTheFocus)
{
    Typist t;
    t.keyboard.focusFor = 3;
    EXPECT_FALSE(t.typer.prepare("+(ab)c~")->type());
    EXPECT_EQ(t.keyboard.focusKept, 1);
    EXPECT_EQ(t.keyboard.events, (Events{"down:Shift", "char:a", "char:b"}));
    EXPECT_EQ(t.keyboard.ends, 1); // which lets go of Shift
}

// A key the window system refuses would leave the rest of the text saying something else: typing stops.
TEST(TypingJob, StopsAtAKeyThatCannotBeSent)
{
    Typist t;
    t.keyboard.refused = {U'b'};
    EXPECT_FALSE(t.typer.SendKeys("+(ab)c~", false));
    EXPECT_EQ(t.keyboard.events, (Events{"down:Shift", "char:a", "refused:b"}));
    EXPECT_TRUE(t.dialogs.shown.empty());
    EXPECT_EQ(t.keyboard.ends, 1); // which lets go of Shift
}

} // namespace
} // namespace zelvane
