// Shogi move notation for display: files 9..1 from the left, ranks a..i from the top.
// "P-7f" a move, "Bx3c" a capture, "P*5e" a drop, "+R-2b" a promoted piece, a trailing "+" for a
// promotion and "=" where a promotion was open but not taken; the origin ("G6i-5h") only where
// another piece of the kind reaches the same square.
#pragma once

#include "variant_engine/shogi_position.h"

#include <string>

namespace shogi {

// Notation of a move from legal, the legal moves of p.
void appendNotation(std::string& out, const Position& p, const MoveList& legal, Move move);
std::string notationText(const Position& p, Move move);

} // namespace shogi
