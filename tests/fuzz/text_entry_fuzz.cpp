// The text-entry box fed typed, pasted and composed text and keys, then committed: the text keeps
// within the box's limit, the caret and the selection within the text and on character
// boundaries, a one-line box holds no line break, and the commit (a name list, an invitation, a
// position text or a USI command) never fails.
//
// Input: the first byte picks the box (and, for a position, the game); the rest is a sequence of
// pieces split at 0x00: text pieces and key pieces alternate, a key piece's first byte naming a
// key and its modifiers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/session/game_session.h"
#include "records/record_import.h"
#include "platform/draw/text_edit_layout.h"
#include "shell/text_entry.h"
#include "tests/doubles/recording.h"
#include "tournament/tourney_state.h"

namespace {
constexpr TextEntryKind kinds[] = {TextEntryKind::PositionText, TextEntryKind::PlayerNames, TextEntryKind::TeamNames,
                                   TextEntryKind::Invitation, TextEntryKind::Alias};
constexpr GameKind games[] = {GameKind::Chess, GameKind::Checkers, GameKind::Shogi};
// The editing keys (with Insert, the clipboard's): Enter and Escape need the window, and the line
// moves lay the text out with fonts, whose library keeps memory LeakSanitizer cannot follow.
constexpr platform::EditKey keys[] = {platform::EditKey::Left,   platform::EditKey::Right, platform::EditKey::Home,
                                      platform::EditKey::End,    platform::EditKey::Backspace,
                                      platform::EditKey::Delete, platform::EditKey::Insert, platform::EditKey::A,
                                      platform::EditKey::C,      platform::EditKey::X};

void check(bool condition)
{
    if (!condition) std::abort();
}

// The built-in text tables, which a new game's labels read; the dialogue files are not needed.
bool loadTexts()
{
    for (const std::string_view joined : builtInTextSources.ui) {
        std::vector<std::string> entries;
        for (std::size_t from = 0;;) {
            const std::size_t bar = joined.find('|', from);
            entries.emplace_back(joined.substr(from, bar == std::string_view::npos ? joined.npos : bar - from));
            if (bar == std::string_view::npos) break;
            from = bar + 1;
        }
        uiTexts.push_back(std::move(entries));
    }
    loadPracticeTexts();
    loadTournamentTexts();
    loadMiscTexts();
    loadGameTexts();
    return true;
}

void checkBox()
{
    const TextEdit& edit = textEntryBox.edit;
    check(edit.text.size() <= edit.limit);
    check(edit.caret <= edit.text.size() && edit.anchor <= edit.text.size());
    const auto stops = platform::textStops(edit.text);
    check((stops[edit.caret] & platform::caretStop) && (stops[edit.anchor] & platform::caretStop));
    if (!edit.multiLine) check(edit.text.find(u'\n') == std::u16string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool textsLoaded = loadTexts();
    if (size == 0 || !textsLoaded) return 0;
    resetServiceDoubles();
    currentTourney = Tourney{};
    replayQueue.clear();
    const TextEntryKind kind = kinds[data[0] % std::size(kinds)];
    if (kind == TextEntryKind::PositionText) {
        gameKind = games[(data[0] / std::size(kinds)) % std::size(games)];
        openPositionEntry(0);
    } else {
        openLineEntry(static_cast<std::int32_t>(kind));
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool textPiece = true;
    for (std::size_t from = 0; from <= rest.size() && textEntryOpen(); textPiece = !textPiece) {
        const std::size_t end = std::min(rest.find('\0', from), rest.size());
        const std::string piece(rest.substr(from, end - from));
        from = end + 1;
        if (textPiece) {
            // Composed text sometimes, typed text mostly.
            if (!piece.empty() && piece[0] == '~') textEntryComposition(piece.substr(1), static_cast<std::int32_t>(piece.size()));
            else textEntryTextInput(piece);
        } else if (!piece.empty()) {
            const auto code = static_cast<std::uint8_t>(piece[0]);
            textEntryKeyDown(keys[code % std::size(keys)], (code >> 4) & 7);
        }
        checkBox();
    }
    if (textEntryOpen()) runTextEntryCommand(textEntryCommit);
    if (textEntryOpen()) checkBox();
    closeTextEntry();
    return 0;
}
