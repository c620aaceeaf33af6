// Legal shogi moves. Nothing here allocates.
#pragma once

#include "variant_engine/shogi_position.h"

#include <cstdint>

namespace shogi {

// All legal moves of the side to move. Pieces come by kind (bishop, rook, silver, dragon, pawn,
// lance, knight, the gold movers, horse), each kind in text order (from the top-left), its plain
// moves before its promotions and targets in square order; then drops by kind (B R S P L N G);
// king moves last, or first when in check.
void generateLegalMoves(const Position& p, MoveList& list);

// Leaf count of the move tree depth plies deep.
std::uint64_t perft(const Position& p, int depth);

} // namespace shogi
