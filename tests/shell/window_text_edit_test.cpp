// Editing the text-entry box's text on tables of key and text events: what is inserted within the
// limit, what a key deletes or selects, and that a caret never splits a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/text_edit.h"

namespace {
using platform::EditKey;
constexpr std::uint32_t shift = platform::modifierShift;
constexpr std::uint32_t ctrl = platform::modifierCtrl;

// One event: typed text when key is None, else a key with its modifiers.
struct Step {
    EditKey key = EditKey::None;
    std::uint32_t modifiers = 0;
    std::u16string text;
};
Step type(std::u16string text) { return {EditKey::None, 0, std::move(text)}; }
Step press(EditKey key, std::uint32_t modifiers = 0) { return {key, modifiers, {}}; }

struct Case {
    const char* name;
    std::u16string text;
    std::size_t caret;
    std::size_t anchor;
    std::vector<Step> steps;
    std::u16string expected;
    std::size_t expectedCaret;
    std::size_t expectedAnchor;
    std::size_t limit = 40;
    bool multiLine = false;
};

void run(TextEdit& edit, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.key == EditKey::None) insertText(edit, step.text);
        else editKey(edit, step.key, step.modifiers);
    }
}

TEST(TextEdit, KeysAndTypingEditTheText)
{
    const Case cases[] = {
        {"typed text goes in at the caret", u"abc", 1, 1, {type(u"X")}, u"aXbc", 2, 2},
        {"typing replaces the selection", u"hello", 5, 0, {type(u"y")}, u"y", 1, 1},
        {"backspace deletes a character", u"abc", 3, 3, {press(EditKey::Backspace)}, u"ab", 2, 2},
        {"backspace at the start does nothing", u"abc", 0, 0, {press(EditKey::Backspace)}, u"abc", 0, 0},
        {"delete takes the character after", u"abc", 0, 0, {press(EditKey::Delete)}, u"bc", 0, 0},
        {"delete takes the selection only", u"abcd", 1, 3, {press(EditKey::Delete)}, u"ad", 1, 1},
        {"ctrl backspace deletes a word", u"one two three", 13, 13, {press(EditKey::Backspace, ctrl)}, u"one two ", 8, 8},
        {"ctrl delete deletes to the next word", u"one two", 0, 0, {press(EditKey::Delete, ctrl)}, u"two", 0, 0},
        {"ctrl left goes to the word's start", u"one two", 6, 6, {press(EditKey::Left, ctrl)}, u"one two", 4, 4},
        {"shift left selects", u"abcd", 4, 4, {press(EditKey::Left, shift), press(EditKey::Left, shift)}, u"abcd", 2, 4},
        {"shift selection is replaced", u"abcd", 4, 4, {press(EditKey::Left, shift), press(EditKey::Left, shift), type(u"Z")},
         u"abZ", 3, 3},
        {"left collapses a selection to its start", u"abcd", 3, 1, {press(EditKey::Left)}, u"abcd", 1, 1},
        {"right collapses a selection to its end", u"abcd", 1, 3, {press(EditKey::Right)}, u"abcd", 3, 3},
        {"home and shift end", u"abc", 1, 1, {press(EditKey::Home), press(EditKey::End, shift)}, u"abc", 3, 0},
        {"home and end keep to the line", u"ab\ncd", 4, 4, {press(EditKey::Home)}, u"ab\ncd", 3, 3, 40, true},
        {"end stops before the line break", u"ab\ncd", 0, 0, {press(EditKey::End)}, u"ab\ncd", 2, 2, 40, true},
        {"ctrl end goes to the text's end", u"ab\ncd", 0, 0, {press(EditKey::End, ctrl)}, u"ab\ncd", 5, 5, 40, true},
        {"ctrl a selects everything", u"abc", 1, 1, {press(EditKey::A, ctrl)}, u"abc", 3, 0},
        {"a letter key without ctrl is text's business", u"abc", 1, 1, {press(EditKey::A)}, u"abc", 1, 1},
        // Surrogate pairs and combining marks are one character to the caret.
        {"backspace removes a whole surrogate pair", u"a\U0001F600b", 3, 3, {press(EditKey::Backspace)}, u"ab", 1, 1},
        {"left steps over a surrogate pair", u"a\U0001F600b", 3, 3, {press(EditKey::Left)}, u"a\U0001F600b", 1, 1},
        {"right steps over a surrogate pair", u"a\U0001F600b", 1, 1, {press(EditKey::Right)}, u"a\U0001F600b", 3, 3},
        {"backspace removes a letter with its accent", u"xe\u0301", 3, 3, {press(EditKey::Backspace)}, u"x", 1, 1},
        {"delete removes a letter with its accent", u"e\u0301x", 0, 0, {press(EditKey::Delete)}, u"x", 0, 0},
        // A mark after a tab stands alone; once the tab is gone it joins the character before.
        {"a mark joined by a deletion keeps the caret after it", u"2\t\u05C1", 2, 2, {press(EditKey::Backspace)},
         u"2\u05C1", 2, 2},
        {"a mark joined by typing keeps the caret after it", u"a\t\u0301", 2, 1, {type(u"e")}, u"ae\u0301", 3, 3},
        {"left steps over a Devanagari syllable", u"\u0915\u093F", 2, 2, {press(EditKey::Left)}, u"\u0915\u093F", 0, 0},
        {"shift right selects a Hangul syllable whole", u"\u1100\u1161x", 0, 0, {press(EditKey::Right, shift)},
         u"\u1100\u1161x", 2, 0},
        // The limit.
        {"typing stops at the limit", u"abcd", 4, 4, {type(u"xyz")}, u"abcdx", 5, 5, 5},
        {"a full box takes nothing more", u"abcde", 5, 5, {type(u"f")}, u"abcde", 5, 5, 5},
        {"a selection makes room", u"abcde", 5, 4, {type(u"fg")}, u"abcdf", 5, 5, 5},
        {"a surrogate pair that does not fit is left out", u"abcd", 4, 4, {type(u"\U0001F600")}, u"abcd", 4, 4, 5},
        {"a letter whose accent does not fit is left out", u"abcd", 4, 4, {type(u"e\u0301")}, u"abcd", 4, 4, 5},
        // Pasted or typed text a box of its kind cannot hold.
        {"a one-line box keeps the first line", u"", 0, 0, {type(u"first\r\nsecond")}, u"first", 5, 5},
        {"a multi-line box keeps the lines", u"", 0, 0, {type(u"a\r\nb\rc")}, u"a\nb\nc", 5, 5, 40, true},
        {"control characters are dropped, tabs kept", u"", 0, 0, {type(u"a\u0001b\tc\u007F")}, u"ab\tc", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEdit edit;
        edit.text = c.text;
        edit.caret = c.caret;
        edit.anchor = c.anchor;
        edit.limit = c.limit;
        edit.multiLine = c.multiLine;
        run(edit, c.steps);
        EXPECT_EQ(edit.text, c.expected);
        EXPECT_EQ(edit.caret, c.expectedCaret);
        EXPECT_EQ(edit.anchor, c.expectedAnchor);
    }
}

TEST(TextEdit, ClipboardAndBoxKeysAreHandedBack)
{
    const struct {
        EditKey key;
        std::uint32_t modifiers;
        EditKeyResult result;
    } cases[] = {
        {EditKey::C, ctrl, EditKeyResult::Copy},         {EditKey::Insert, ctrl, EditKeyResult::Copy},
        {EditKey::X, ctrl, EditKeyResult::Cut},          {EditKey::Delete, shift, EditKeyResult::Cut},
        {EditKey::V, ctrl, EditKeyResult::Paste},        {EditKey::Insert, shift, EditKeyResult::Paste},
        {EditKey::Enter, 0, EditKeyResult::Enter},       {EditKey::Escape, 0, EditKeyResult::Escape},
        {EditKey::Tab, 0, EditKeyResult::Ignored},       {EditKey::Up, 0, EditKeyResult::Ignored},
    };
    for (const auto& c : cases) {
        TextEdit edit = makeTextEdit(u"abc", 40, false);
        EXPECT_EQ(editKey(edit, c.key, c.modifiers), c.result) << static_cast<int>(c.key);
        EXPECT_EQ(edit.text, u"abc"); // the caller does the clipboard's part
    }
}

TEST(TextEdit, AnOpenedBoxHoldsItsTextCutAtTheLimitAndAllSelected)
{
    const TextEdit edit = makeTextEdit(u"abcdef\U0001F600", 7, false);
    EXPECT_EQ(edit.text, u"abcdef"); // the pair would need 8
    EXPECT_EQ(selectedText(edit), u"abcdef");
}

TEST(TextEdit, DoubleClickSelectsTheWordOrTheBlank)
{
    TextEdit edit = makeTextEdit(u"one two, three", 40, false);
    selectWordAt(edit, 5);
    EXPECT_EQ(selectedText(edit), u"two");
    selectWordAt(edit, 7);
    EXPECT_EQ(selectedText(edit), u",");
    selectWordAt(edit, 14); // past the end: the last word
    EXPECT_EQ(selectedText(edit), u"three");
}

TEST(TextEdit, CompositionIsShownApartUntilCommittedAndCancelLeavesTheText)
{
    TextEdit edit = makeTextEdit(u"ab", 40, false);
    edit.caret = edit.anchor = 1;
    setComposition(edit, u"\u306B\U00020B9F\u307B", 2); // the cursor after the pair
    EXPECT_EQ(edit.text, u"ab");
    EXPECT_EQ(edit.composition, u"\u306B\U00020B9F\u307B");
    EXPECT_EQ(edit.compositionCursor, 3u);
    // While composing, the keys are the input method's.
    EXPECT_EQ(editKey(edit, EditKey::Backspace, 0), EditKeyResult::Ignored);
    EXPECT_EQ(edit.text, u"ab");
    // Cancelled: nothing of it stays.
    setComposition(edit, u"", 0);
    EXPECT_EQ(edit.text, u"ab");
    EXPECT_TRUE(edit.composition.empty());
    EXPECT_EQ(edit.caret, 1u);
}
} // namespace
