#include "shell/text_edit.h"

#include <algorithm>
#include <vector>

#include "platform/draw/text_edit_layout.h"

namespace {
using platform::EditKey;

bool has(std::uint32_t modifiers, std::uint32_t flag)
{
    return (modifiers & flag) != 0;
}

// The last caret stop at or before index.
std::size_t stopAtOrBefore(const std::vector<std::uint8_t>& stops, std::size_t index)
{
    index = std::min(index, stops.size() - 1);
    while (index > 0 && !(stops[index] & platform::caretStop)) --index;
    return index;
}

// What of the text a box of this kind takes: a one-line box stops at the first line break.
std::u16string cleanInsertion(std::u16string_view text, bool multiLine)
{
    std::u16string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029') {
            if (!multiLine) break;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            clean += u'\n';
        } else if (c == u'\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))) {
            clean += c;
        }
    }
    return clean;
}

std::size_t lineStart(std::u16string_view text, std::size_t index)
{
    const std::size_t found = index == 0 ? std::u16string_view::npos : text.rfind(u'\n', index - 1);
    return found == std::u16string_view::npos ? 0 : found + 1;
}

std::size_t lineEnd(std::u16string_view text, std::size_t index)
{
    const std::size_t found = text.find(u'\n', index);
    return found == std::u16string_view::npos ? text.size() : found;
}

// Blanks and ASCII punctuation stand alone; a double click on them selects only them.
bool isWordCharacter(char16_t c)
{
    if (c >= 0x80) return c != u'\u3000';
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// The first index after index whose stop has the flag, else the end.
std::size_t nextWithFlag(std::u16string_view text, std::size_t index, std::uint8_t flag)
{
    const std::vector<std::uint8_t> stops = platform::textStops(text);
    for (std::size_t i = index + 1; i < stops.size(); ++i)
        if (stops[i] & flag) return i;
    return text.size();
}

// After an edit the caret may stand before a mark that now belongs to the character before it
// (a base deleted from between them, or text inserted before the mark): it moves past the mark.
void placeCaretAfterEdit(TextEdit& edit, std::size_t index)
{
    const std::vector<std::uint8_t> stops = platform::textStops(edit.text);
    while (index < edit.text.size() && !(stops[index] & platform::caretStop)) ++index;
    edit.caret = edit.anchor = index;
}

void eraseRange(TextEdit& edit, std::size_t from, std::size_t to)
{
    edit.text.erase(from, to - from);
    placeCaretAfterEdit(edit, from);
}
} // namespace

TextEdit makeTextEdit(std::u16string_view text, std::size_t limit, bool multiLine)
{
    TextEdit edit;
    edit.limit = limit;
    edit.multiLine = multiLine;
    insertText(edit, text);
    selectAll(edit);
    return edit;
}

std::size_t selectionStart(const TextEdit& edit)
{
    return std::min(edit.anchor, edit.caret);
}

std::size_t selectionEnd(const TextEdit& edit)
{
    return std::max(edit.anchor, edit.caret);
}

std::u16string selectedText(const TextEdit& edit)
{
    return edit.text.substr(selectionStart(edit), selectionEnd(edit) - selectionStart(edit));
}

void selectAll(TextEdit& edit)
{
    edit.anchor = 0;
    edit.caret = edit.text.size();
}

std::size_t insertText(TextEdit& edit, std::u16string_view text)
{
    std::u16string clean = cleanInsertion(text, edit.multiLine);
    const std::size_t kept = edit.text.size() - (selectionEnd(edit) - selectionStart(edit));
    const std::size_t room = edit.limit > kept ? edit.limit - kept : 0;
    if (clean.size() > room) clean.resize(stopAtOrBefore(platform::textStops(clean), room));
    if (clean.empty()) return 0;
    const std::size_t at = selectionStart(edit);
    edit.text.replace(at, selectionEnd(edit) - at, clean);
    placeCaretAfterEdit(edit, at + clean.size());
    return clean.size();
}

std::size_t nextStop(std::u16string_view text, std::size_t index)
{
    return nextWithFlag(text, index, platform::caretStop);
}

std::size_t previousStop(std::u16string_view text, std::size_t index)
{
    if (index == 0) return 0;
    return stopAtOrBefore(platform::textStops(text), index - 1);
}

std::size_t nextWordStart(std::u16string_view text, std::size_t index)
{
    return nextWithFlag(text, index, platform::wordStart);
}

std::size_t previousWordStart(std::u16string_view text, std::size_t index)
{
    const std::vector<std::uint8_t> stops = platform::textStops(text);
    for (std::size_t i = std::min(index, text.size()); i-- > 0;)
        if (stops[i] & platform::wordStart) return i;
    return 0;
}

void selectWordAt(TextEdit& edit, std::size_t index)
{
    const std::vector<std::uint8_t> stops = platform::textStops(edit.text);
    const std::size_t size = edit.text.size();
    index = stopAtOrBefore(stops, index == size && size > 0 ? size - 1 : index);
    std::size_t from = index;
    std::size_t to = nextStop(edit.text, index);
    if (index < size && isWordCharacter(edit.text[index])) {
        while (from > 0 && !(stops[from] & platform::wordStart)) --from;
        while (to < size && !(stops[to] & platform::wordEnd)) ++to;
    }
    edit.anchor = from;
    edit.caret = to;
}

void moveCaret(TextEdit& edit, std::size_t index, bool extend)
{
    edit.caret = stopAtOrBefore(platform::textStops(edit.text), index);
    if (!extend) edit.anchor = edit.caret;
}

bool deleteSelection(TextEdit& edit)
{
    if (edit.anchor == edit.caret) return false;
    eraseRange(edit, selectionStart(edit), selectionEnd(edit));
    return true;
}

EditKeyResult editKey(TextEdit& edit, EditKey key, std::uint32_t modifiers)
{
    // While an input method composes, its keys are its own.
    if (!edit.composition.empty()) return EditKeyResult::Ignored;
    const bool shift = has(modifiers, platform::modifierShift);
    const bool ctrl = has(modifiers, platform::modifierCtrl);
    const bool selection = edit.anchor != edit.caret;
    const std::u16string_view text = edit.text;
    switch (key) {
    case EditKey::Left:
        if (selection && !shift) moveCaret(edit, selectionStart(edit), false);
        else moveCaret(edit, ctrl ? previousWordStart(text, edit.caret) : previousStop(text, edit.caret), shift);
        return EditKeyResult::Moved;
    case EditKey::Right:
        if (selection && !shift) moveCaret(edit, selectionEnd(edit), false);
        else moveCaret(edit, ctrl ? nextWordStart(text, edit.caret) : nextStop(text, edit.caret), shift);
        return EditKeyResult::Moved;
    case EditKey::Home:
        moveCaret(edit, ctrl ? 0 : lineStart(text, edit.caret), shift);
        return EditKeyResult::Moved;
    case EditKey::End:
        moveCaret(edit, ctrl ? text.size() : lineEnd(text, edit.caret), shift);
        return EditKeyResult::Moved;
    case EditKey::Backspace:
        if (deleteSelection(edit)) return EditKeyResult::Edited;
        if (edit.caret == 0) return EditKeyResult::Ignored;
        eraseRange(edit, ctrl ? previousWordStart(text, edit.caret) : previousStop(text, edit.caret), edit.caret);
        return EditKeyResult::Edited;
    case EditKey::Delete:
        if (shift && !ctrl) return EditKeyResult::Cut;
        if (deleteSelection(edit)) return EditKeyResult::Edited;
        if (edit.caret == edit.text.size()) return EditKeyResult::Ignored;
        eraseRange(edit, edit.caret, ctrl ? nextWordStart(text, edit.caret) : nextStop(text, edit.caret));
        return EditKeyResult::Edited;
    case EditKey::Insert:
        if (ctrl) return EditKeyResult::Copy;
        return shift ? EditKeyResult::Paste : EditKeyResult::Ignored;
    case EditKey::Enter: return EditKeyResult::Enter;
    case EditKey::Escape: return EditKeyResult::Escape;
    case EditKey::A:
        if (!ctrl) return EditKeyResult::Ignored;
        selectAll(edit);
        return EditKeyResult::Moved;
    case EditKey::C: return ctrl ? EditKeyResult::Copy : EditKeyResult::Ignored;
    case EditKey::X: return ctrl ? EditKeyResult::Cut : EditKeyResult::Ignored;
    case EditKey::V: return ctrl ? EditKeyResult::Paste : EditKeyResult::Ignored;
    default: return EditKeyResult::Ignored;
    }
}

void setComposition(TextEdit& edit, std::u16string_view text, std::int32_t cursorCharacters)
{
    edit.composition.assign(text.substr(0, edit.limit)); // nothing longer could ever be committed
    std::size_t index = 0;
    for (std::int32_t c = 0; c < cursorCharacters && index < edit.composition.size(); ++c) {
        const char16_t unit = edit.composition[index];
        index += (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < edit.composition.size()) ? 2 : 1;
    }
    edit.compositionCursor = index;
}
