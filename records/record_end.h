// How a game ended, as a record says it: the result and its reason. The readers give the result
// a file states; the writers write how the line they write ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game_types.h"

struct RecordEnd {
    GameResult result = GameResult::Running;
    // Why: resignation, agreed draw, time forfeit, an entering-king declaration; 0 when the record
    // names no reason or the position shows the end.
    EndReason reason = endFromPosition;
    // The position shows the end itself (a mate, a repetition): nothing else needs to say it.
    bool shown = false;

    bool operator==(const RecordEnd&) const = default;
};

// The end of the side that loses (0 or 1), for the given reason.
RecordEnd lossOf(std::int32_t side, EndReason reason);

// How a record's word for the end of a game (KIF 投了, CSA %TORYO) gives its result: through the
// side to move at that point, through a named side, or a draw; Suspended gives none.
enum class EndingSide { Suspended, MoverLoses, MoverWins, FirstLoses, SecondLoses, Draw };
RecordEnd endingResult(EndingSide side, EndReason reason, std::int32_t mover);
// 0 or 1 for a decisive result, -1 otherwise.
std::int32_t winnerOf(GameResult result);

// How the game a save writes ends: livePosition's result when it has one (a resignation, agreed
// draw or fallen flag at this computer named by its reason), else the result a record stated for
// the last node of the current line.
RecordEnd writtenGameEnd();
// Only the result stated for the last node of the current line.
RecordEnd statedLineEnd();

// Keeps the end a record states for node, unless its position shows an end of its own.
void keepStatedEnd(std::int32_t node, const RecordEnd& end);

// The side to move once a shogi record's moves are played from its start (an internal position
// text, empty for the standard start).
std::int32_t shogiSideAfter(std::string_view rootText, std::size_t moves);
