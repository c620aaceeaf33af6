// CSA, the line-oriented ASCII shogi record (version 2.2): piece codes, the position block, the
// writer of the live game's current line, the reader and its move tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"
#include "records/shogi_record.h"

// Two letters such as FU or UM; "??" for a letter outside "PLNSGBRK" (either case).
std::string csaPieceCode(char letter, bool promoted);

// The P1..P9 lines, the P+ and P- hand lines of sides that hold pieces, and the side line.
std::string csaPositionBlock(const PositionState& position);

// The live shogi game's current variation, from the root to its end, and how it ended.
std::string writeCsa();

// The start position (empty for the standard start; PI with its removals, P1..P9 and the P+ and
// P- lines build any other), the moves and the result the file states. Drops come in internal
// form (B@e5), board moves as "csa:" tokens ("csa:c3c4FU") because CSA names the piece after the
// move, not whether it promoted. Only the first game of a file is read. False for a record that
// cannot be read, with the reason.
bool readCsa(std::string_view text, ShogiRecord& record);
// The same without the result and the reason.
bool readCsa(std::string_view text, std::string& rootText, std::vector<std::string>& moves);

// The internal move of a "csa:" token in the position before it; any other text comes back
// unchanged. The token names the piece's face after the move: a face that the piece on the
// origin shows already is a plain move, a promoted face on an unpromoted piece a promotion.
std::string csaTokenToMove(std::string_view token, const PositionState& before);
// The same in livePosition.
std::string csaTokenToMove(std::string_view token);
