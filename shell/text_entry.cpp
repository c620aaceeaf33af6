#include "shell/text_entry.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "platform/utf_codec.h"
#include "records/position_editor.h"
#include "records/position_text.h"
#include "records/record_import.h"
#include "records/usi.h"
#include "shell/pending_painters.h"
#include "shell/window_procedure.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_roster.h"
#include "tournament/tourney_state.h"

TextEntryBox textEntryBox;

namespace {
// A Link alias is cut to this many characters.
constexpr std::size_t aliasLength = 24;
constexpr std::int32_t spectatorRole = 1;

bool isNameSeparator(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u',' || c == u';';
}

bool isLineKind(std::int32_t kind)
{
    return kind >= static_cast<std::int32_t>(TextEntryKind::PlayerNames);
}

// Only spaces and tabs.
bool isBlank(std::u16string_view text)
{
    return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

std::u16string trimmed(std::u16string_view text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && std::iswspace(static_cast<wint_t>(text[from]))) ++from;
    while (to > from && std::iswspace(static_cast<wint_t>(text[to - 1]))) --to;
    return std::u16string(text.substr(from, to - from));
}

// The roster the kind adds to already holds the name, in any letter case.
bool inRoster(std::int32_t kind, std::u16string_view name)
{
    if (kind == static_cast<std::int32_t>(TextEntryKind::PlayerNames)) return rosterHasPlayerNamed(currentTourney, name);
    return rosterHasTeamNamed(currentTourney, name);
}

// One name, as typed or as one piece of a list, for the players (or the teams); false when it
// was not added: blank, already there, or the roster is full or closed.
bool addEnteredName(std::int32_t kind, std::u16string_view text)
{
    const bool players = kind == static_cast<std::int32_t>(TextEntryKind::PlayerNames);
    const std::u16string name = trimmed(text);
    if (name.empty() || inRoster(kind, name)) return false;
    const std::size_t before = players ? currentTourney.players.size() : currentTourney.teams.size();
    runTextEntryAction(kind, name);
    const std::size_t after = players ? currentTourney.players.size() : currentTourney.teams.size();
    if (after == before) return false;
    enteredNames.push_back(players ? currentTourney.players.back().name : currentTourney.teams.back().name);
    return true;
}

// The organiser's status line says how many names went in; one left out sounds the error.
void reportNames(std::int32_t added, std::int32_t offered)
{
    showNamesAdded(added, offered);
    if (added < offered) playSound(soundError);
}

void openBox(TextEntryKind kind, std::u16string_view text, std::size_t limit)
{
    textEntryKind = kind;
    textEntryBox.open = true;
    textEntryBox.edit = makeTextEdit(text, limit, kind == TextEntryKind::PositionText);
    textEntryBox.scrollX = textEntryBox.scrollY = 0;
    textEntryBox.selecting = false;
    const int* rect = textEntryBox.inputRect;
    platform::startTextInput(rect[0], rect[1], rect[2], rect[3]);
    requestRepaint();
}

void emptyBox()
{
    textEntryBox.edit.text.clear();
    textEntryBox.edit.caret = textEntryBox.edit.anchor = 0;
}

// The position box's text as the rules read it: white space becomes blanks. False when a
// character outside ASCII is in it.
bool asciiPositionText(std::u16string_view text, std::string& narrow)
{
    narrow.clear();
    for (const char16_t c : text) {
        if (c > 0x7F) return false;
        const char byte = static_cast<char>(c);
        narrow += (byte == ' ' || (byte >= '\t' && byte <= '\r')) ? ' ' : byte;
    }
    return true;
}

void startFromPositionText(const std::string& text, const std::vector<std::string>& moves)
{
    closeTextEntry();
    pushHistorySnapshot(false);
    newGame(gameKind, GameMode::Analysis);
    rootText = text;
    editorPlayPending = 1;
    postEngineJob(false);
    for (const std::string& move : moves) replayQueue.push_back(move);
    requestRepaint();
}

void pasteFromClipboard()
{
    TextEdit& edit = textEntryBox.edit;
    std::u16string pasted = platform::decodeUtf8(platform::clipboardText());
    // More than any box can hold is never looked at.
    if (pasted.size() > pastedTextLimit) pasted.resize(pastedTextLimit);
    const auto kind = static_cast<std::int32_t>(textEntryKind);
    if (kind == static_cast<std::int32_t>(TextEntryKind::PlayerNames) ||
        kind == static_cast<std::int32_t>(TextEntryKind::TeamNames)) {
        if (std::any_of(pasted.begin(), pasted.end(), isNameSeparator)) {
            // A list adds its names at once.
            addEnteredNames(kind, pasted);
            emptyBox();
            requestRepaint();
            return;
        }
    }
    insertText(edit, pasted);
}
} // namespace

bool textEntryOpen()
{
    return textEntryBox.open;
}

void openLineEntry(std::int32_t kind)
{
    positionEntryMode = 0;
    enteredNames.clear();
    std::u16string text;
    std::size_t limit = nameEntryLimit;
    const auto entry = static_cast<TextEntryKind>(kind);
    if (entry == TextEntryKind::Invitation) {
        text = utf8ToWide(invitationText);
        limit = invitationEntryLimit;
    } else if (entry == TextEntryKind::Alias) {
        text = aliasText;
    } else if (entry != TextEntryKind::PlayerNames && entry != TextEntryKind::TeamNames) {
        return;
    }
    openBox(entry, text, limit);
}

void openPositionEntry(std::int32_t mode)
{
    positionEntryMode = mode == 1 ? 1 : 0;
    // Shogi is shown as SFEN, the form other programs read (our own text means the other side by its
    // side letter); the box takes either back.
    std::string text;
    if (mode == 1) text = gameKind == GameKind::Shogi ? positionToSfen(livePosition.positionText) : livePosition.positionText;
    openBox(TextEntryKind::PositionText, utf8ToWide(text), positionEntryLimit);
}

void closeTextEntry()
{
    textEntryBox.open = false;
    textEntryBox.selecting = false;
    textEntryBox.edit = TextEdit{};
    platform::stopTextInput();
    textEntryKind = TextEntryKind::None;
    requestRepaint();
}

std::int32_t addEnteredNames(std::int32_t kind, std::u16string_view text)
{
    std::int32_t added = 0;
    std::int32_t offered = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = from;
        while (to < text.size() && !isNameSeparator(text[to])) ++to;
        const std::u16string_view piece = text.substr(from, to - from);
        from = to + 1;
        if (trimmed(piece).empty()) continue;
        ++offered;
        if (addEnteredName(kind, piece)) ++added;
    }
    reportNames(added, offered);
    return added;
}

void runTextEntryAction(std::int32_t kind, std::u16string_view text)
{
    switch (static_cast<TextEntryKind>(kind)) {
    case TextEntryKind::PlayerNames: addPlayer(text); break;
    case TextEntryKind::TeamNames: addTeam(text); break;
    case TextEntryKind::Invitation: {
        std::string ascii;
        for (const char16_t c : text)
            if (c <= 0x7F) ascii += static_cast<char>(c);
        invitationText = ascii;
        if (!aliasText.empty() || linkRequestedRole == spectatorRole) joinWithInvitation(invitationText);
        else openLineEntry(static_cast<std::int32_t>(TextEntryKind::Alias));
        break;
    }
    case TextEntryKind::Alias:
        aliasText = cleanName(text, aliasLength);
        joinWithInvitation(invitationText);
        break;
    default: break;
    }
}

void commitTextEntry(CommandId id)
{
    const std::int32_t kind = static_cast<std::int32_t>(textEntryKind);
    const std::u16string text = textEntryBox.edit.text;
    if (id == textEntryCancel) {
        closeTextEntry();
        return;
    }
    if (kind == static_cast<std::int32_t>(TextEntryKind::Invitation) ||
        kind == static_cast<std::int32_t>(TextEntryKind::Alias)) {
        closeTextEntry();
        runTextEntryAction(kind, text);
        return;
    }
    const bool blank = isBlank(text);
    if (!blank) {
        // A typed name is one name as it stands, commas and all; only a paste is a list.
        if (addEnteredName(kind, text)) {
            emptyBox();
        } else {
            // Kept and selected, so the user sees what was refused and can change it.
            reportNames(0, 1);
            selectAll(textEntryBox.edit);
        }
    }
    if (id != textEntryCommit || blank) closeTextEntry();
    requestRepaint();
}

void commitPositionEntry(bool commit)
{
    if (isLineKind(static_cast<std::int32_t>(textEntryKind))) {
        commitTextEntry(commit ? textEntryDone : textEntryCancel);
        return;
    }
    if (!commit) {
        closeTextEntry();
        return;
    }
    std::string text;
    if (!asciiPositionText(textEntryBox.edit.text, text)) return; // the user corrects it or cancels
    // Shogi: an SFEN, a USI "position" command with its moves, or our own position text.
    std::vector<std::string> moves;
    if (gameKind == GameKind::Shogi) {
        std::string start;
        readUsiPosition(text, start, moves);
        text = std::move(start);
    }
    if (!isValidPositionText(text)) {
        selectAll(textEntryBox.edit);
        requestRepaint();
        return;
    }
    if (gameKind != GameKind::Checkers && loadEditorFromText(text)) {
        const std::int32_t error = validateEditorPosition();
        if (error >= 1 && error <= editorErrorUnplayable) {
            // The editor shows why the position cannot be played.
            closeTextEntry();
            clearBoardInput();
            editorActive = 1;
            editorError = error;
            editorPaletteChoice = -1;
            requestRepaint();
            return;
        }
    }
    startFromPositionText(text, moves);
}

void runTextEntryCommand(CommandId id)
{
    if (isLineKind(static_cast<std::int32_t>(textEntryKind))) {
        if (id == textEntryCommit || id == textEntryCancel || id == textEntryDone) commitTextEntry(id);
    } else if (id == textEntryCommit || id == textEntryCancel) {
        commitPositionEntry(id == textEntryCommit);
    }
}

void textEntryKeyDown(platform::EditKey key, std::uint32_t modifiers)
{
    if (!textEntryBox.open) return;
    TextEdit& edit = textEntryBox.edit;
    const bool editing = !edit.composition.empty();
    switch (editKey(edit, key, modifiers)) {
    case EditKeyResult::Enter:
    case EditKeyResult::Escape:
        // A one-line box hands Enter and Esc to the window as its commands; the position box
        // swallows both, and only its buttons commit or cancel.
        if (isLineKind(static_cast<std::int32_t>(textEntryKind)))
            platform::postNativeMessage(textEntryMessage, key == platform::EditKey::Enter ? textEntryCommit : textEntryCancel);
        return;
    case EditKeyResult::Copy:
        if (edit.anchor != edit.caret) copyTextToClipboard(selectedText(edit));
        return;
    case EditKeyResult::Cut:
        if (edit.anchor == edit.caret) return;
        copyTextToClipboard(selectedText(edit));
        deleteSelection(edit);
        break;
    case EditKeyResult::Paste: pasteFromClipboard(); break;
    case EditKeyResult::Ignored:
        if (editing) return;
        if (key == platform::EditKey::Up || key == platform::EditKey::Down || key == platform::EditKey::PageUp ||
            key == platform::EditKey::PageDown)
            moveCaretByLines(key, (modifiers & platform::modifierShift) != 0);
        else return;
        break;
    default: break;
    }
    requestRepaint();
}

void textEntryTextInput(const std::string& utf8)
{
    if (!textEntryBox.open) return;
    textEntryBox.edit.composition.clear();
    insertText(textEntryBox.edit, platform::decodeUtf8(utf8));
    requestRepaint();
}

void textEntryComposition(const std::string& utf8, std::int32_t cursorCharacters)
{
    if (!textEntryBox.open) return;
    setComposition(textEntryBox.edit, platform::decodeUtf8(utf8), cursorCharacters);
    requestRepaint();
}
