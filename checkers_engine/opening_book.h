// Reader of a checkers opening book held in memory: "XQBK", version 1, an entry count,
// then 12-byte entries (position hash, from, to, weight) sorted by hash. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/checkers_board.h"

// Attaches the blob without copying it; the caller keeps it alive while it is attached.
// False, and no book, for a missing, short or malformed blob.
bool openingBookAttach(const void* blob, std::size_t byteCount);
std::uint32_t openingBookSize();

// The position's book moves that are legal, with their weights, up to capacity.
int openingBookMoves(const CheckersPosition& position, CheckersMove* moves, int* weights, int capacity);

// A weighted random book move among those within window of the best weight.
bool openingBookPick(const CheckersPosition& position, std::uint64_t randomNumber, int window, CheckersMove& move,
                     int& weight);
