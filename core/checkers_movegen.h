// Checkers move generation: capture detection, mobility, the legal moves with their
// multi-jump paths, and the perft counter.
#pragma once

#include <cstdint>

#include "core/checkers_board.h"

// Whether any piece of side has a jump in one of its permitted directions.
bool checkersHasCapture(const CheckersPosition& position, int side);

// Plain (non-jump) moves of side's pieces, counted per direction, whether or not a jump is compulsory.
int checkersMobility(const CheckersPosition& position, int side);

// The legal moves of the side to move into moves (checkersMaxMoves entries), and their
// landing squares into paths when paths is not null. Returns the count, 0..64.
// Jumps are compulsory; every maximal jump sequence is a move; routes with the same
// start, end and captured set count once.
int checkersGenerateMoves(const CheckersPosition& position, CheckersMove* moves, CapturePath* paths);

// The same list cut off after capacity moves (at most checkersMaxMoves). The full limit is
// out of reach on a real board (at most 49 plain moves), so this makes the cut-off observable.
int checkersGenerateMovesUpTo(const CheckersPosition& position, CheckersMove* moves, CapturePath* paths,
                              int capacity);

// Leaf positions at depth; depth 0 or less counts 1.
std::uint64_t checkersPerft(const CheckersPosition& position, int depth);
