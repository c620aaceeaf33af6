// PGN-style records: PGN for chess, PDN for checkers (GameType 21) and a tagged move list for
// shogi. The writer of the live game's current line, and the reader of files other programs wrote.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"

// At most this many moves are taken from a PGN-style record; longer move words are skipped.
inline constexpr std::size_t maxPgnMoves = 2000;
inline constexpr std::size_t maxPgnMoveBytes = 24;

// The tags, the current line from the root to the end of its variation, and the result.
std::string writePgn();

struct PgnRead {
    std::string startText;          // the last FEN tag, empty without one
    std::size_t movetextWords = 0;  // words of the main line before filtering
    std::vector<std::string> moves; // move words of the main line, as written (Nf3+, 9x18, P@e5)
};

// Tags, comments, variations, move numbers, annotations and the result are left out; only the
// main line's moves remain. Never fails: what is not a move fails later as an unmatched move.
PgnRead readPgn(std::string_view text);

// The text names the move: its id, its notation with or without check and mate signs, or for a
// checkers jump of several steps its first and last squares ("9x27"). Judged for gameKind.
bool legalMoveMatches(const LegalMove& move, std::string_view text);

// Shogi for a [Game "Shogi"] tag, checkers for [GameType "21"] or a ".pdn" name, else chess.
GameKind pgnGameKind(std::string_view text, const std::filesystem::path& path);
