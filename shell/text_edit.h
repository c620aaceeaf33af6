// The editing of the text-entry box's text, without drawing: insertion within the limit, deletion
// by character and word, the caret and the selection, an input method's composition, cut, copy and
// paste. Indexes are UTF-16 code units; the caret never stops inside a surrogate pair or between
// a character and its combining marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/native_window.h"

struct TextEdit {
    std::u16string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the selection runs between anchor and caret
    std::size_t limit = 0;   // most UTF-16 code units the text may hold
    bool multiLine = false;
    // An input method's composition, shown at the caret and not yet part of the text.
    std::u16string composition;
    std::size_t compositionCursor = 0; // UTF-16 index within the composition
};

// An empty box with the limit; the text is cut at the limit (never inside a character), all selected.
TextEdit makeTextEdit(std::u16string_view text, std::size_t limit, bool multiLine);

std::size_t selectionStart(const TextEdit& edit);
std::size_t selectionEnd(const TextEdit& edit);
std::u16string selectedText(const TextEdit& edit);
void selectAll(TextEdit& edit);

// Replaces the selection with as much of the text as fits the limit, after cleaning it: a
// one-line box keeps what comes before the first line break, a multi-line box keeps line breaks
// (CR LF and CR become LF); other control characters except tab are dropped. Returns the UTF-16
// units inserted.
std::size_t insertText(TextEdit& edit, std::u16string_view text);

// The next and previous caret stops, and the starts and ends of words, from an index.
std::size_t nextStop(std::u16string_view text, std::size_t index);
std::size_t previousStop(std::u16string_view text, std::size_t index);
std::size_t nextWordStart(std::u16string_view text, std::size_t index);
std::size_t previousWordStart(std::u16string_view text, std::size_t index);
// The word (or the run of blanks) around the index, for a double click.
void selectWordAt(TextEdit& edit, std::size_t index);

// What a key asked of the box beyond editing.
enum class EditKeyResult { Ignored, Edited, Moved, Copy, Cut, Paste, Enter, Escape };

// One key with its modifiers (platform::modifierShift, modifierCtrl, modifierAlt). Up, Down,
// PageUp and PageDown need the layout and come back Ignored; Copy, Cut and Paste are done by the
// caller with the clipboard (cutSelection after a copy), Enter and Escape are its to handle.
EditKeyResult editKey(TextEdit& edit, platform::EditKey key, std::uint32_t modifiers);

// Moves the caret to index (a caret stop), extending the selection when asked.
void moveCaret(TextEdit& edit, std::size_t index, bool extend);
// Deletes the selection; false when there was none.
bool deleteSelection(TextEdit& edit);

// Composition: the input method's current text (empty: ended or cancelled) and its cursor in
// characters. The text itself changes only when the input method commits (insertText).
void setComposition(TextEdit& edit, std::u16string_view text, std::int32_t cursorCharacters);
