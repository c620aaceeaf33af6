// Legal chess moves. Nothing here allocates.
#pragma once

#include "variant_engine/chess_position.h"

#include <cstdint>

// All legal moves of the side to move, in a fixed order: pawn pushes (single, then double),
// pawn promotions and captures, en passant, then knight, bishop, rook, queen and king moves,
// castling last; within a group by origin, then target square.
void generateLegalMoves(const ChessPosition& p, MoveList& list);

// True when the side to move has an en-passant capture that is legal.
bool enPassantCaptureLegal(const ChessPosition& p);

// Leaf count of the move tree depth plies deep.
std::uint64_t perft(const ChessPosition& p, int depth);
