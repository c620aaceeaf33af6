// PGN-style records: PGN for chess, PDN for checkers (GameType 21) and a tagged move list for
// shogi. The writer of the live game's current line, and the reader of files other programs wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"
#include "records/record_end.h"

// At most this many moves are taken from a PGN-style record; longer move words are skipped.
inline constexpr std::size_t maxPgnMoves = 2000;
inline constexpr std::size_t maxPgnMoveBytes = 24;

// The tags, the current line from the root to the end of its variation, and the result.
std::string writePgn();

struct PgnRead {
    GameKind kind = GameKind::Chess; // from the game's tags, then the file name
    std::string startText;           // the last FEN tag, fitted to the kind; empty without one
    std::size_t movetextWords = 0;   // words of the main line before filtering
    std::vector<std::string> moves;  // move words of the main line, as written (Nf3+, 9x18, P@e5)
    RecordEnd end;                   // the game's result token, else its Result tag
};

// The first game of the text, whole: its tags, its start position, its main line's moves and its
// result. Escape lines, comments, variations, move numbers and annotations are left out. Never
// fails: what is not a move fails later as an unmatched move.
PgnRead readPgn(std::string_view text, const std::filesystem::path& path = {});

// The text names the move: its id, its notation with or without check and mate signs, or for a
// checkers jump of several steps its first and last squares ("9x27"). Judged for gameKind.
bool legalMoveMatches(const LegalMove& move, std::string_view text);

// The legal move of the position that a record's move text names: the first that
// legalMoveMatches; else, for chess, the one move the text names as other programs write it
// (Nge7 where Ne7 suffices, 0-0, e8Q, e2-e4, e7xd8=Q). -1 for none, or for more than one.
std::int32_t findRecordMove(const PositionState& position, std::string_view text);

// The text opens with a tag ("[Event ..."), as PGN-style text does and KIF and CSA never do: a
// chess game saved under a KIF or CSA name is such text.
bool beginsWithTag(std::string_view text);

// Shogi for a [Game "Shogi"] tag, checkers for [GameType "21"] or a ".pdn" name, else chess.
GameKind pgnGameKind(std::string_view text, const std::filesystem::path& path);
