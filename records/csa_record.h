// CSA, the line-oriented ASCII shogi record (version 2.2): piece codes, the position block, the
// writer of the live game's current line, the reader and its move tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"

// At most this many moves are read from a shogi record.
inline constexpr std::size_t maxRecordMoves = 2000;

// Two letters such as FU or UM; "??" for a letter outside "PLNSGBRK" (either case).
std::string csaPieceCode(char letter, bool promoted);

// The P1..P9 lines, the P+ and P- hand lines of sides that hold pieces, and the side line.
std::string csaPositionBlock(const PositionState& position);

// The live shogi game's current variation, from the root to its end.
std::string writeCsa();

// The start position (empty for the standard start) and the moves: drops in internal form
// (B@e5), board moves as "csa:" tokens ("csa:c3c4FU") because CSA names the piece after the
// move, not whether it promoted. False for a record that cannot be read.
bool readCsa(std::string_view text, std::string& rootText, std::vector<std::string>& moves);

// The internal move of a "csa:" token in livePosition; any other text comes back unchanged.
std::string csaTokenToMove(std::string_view token);
