// A plain bitboard perft of English checkers, written only as a yardstick for the rules' own perft:
// shifts over a 32-square board, captures found piece by piece, no tables and no hashing.
#pragma once

#include <cstdint>

// Leaves from the standard start, dark to move, to a depth; the last ply counts plain moves
// without making them, as the rules' perft does.
std::uint64_t plainCheckersPerft(int depth);
