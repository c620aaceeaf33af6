// Shogi position texts and move ids, in the form the playing engine reads and prints:
// "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", moves c3c4, b2h8+, R@d6.
#pragma once

#include "variant_engine/shogi_position.h"

#include <string>
#include <string_view>

namespace shogi {

// Reads a position text; false (p unspecified) unless it is a position play can start from:
// 1 to 250 bytes, six blank-separated fields, nine ranks of nine squares, the pieces in hand
// in brackets (one letter per piece), "w" or "b", "-", "-" and two decimal move counters; one
// king a side, no two unpromoted pawns of a side on a file, no piece that could never move
// again, no more pieces of a kind than the set holds, and the side not to move not in check.
bool readPositionText(std::string_view text, Position& p);

// Pieces in hand in the order R B G S N L P, then r b g s n l p.
std::string writePositionText(const Position& p);

Position startPosition();

void appendMoveId(std::string& out, Move move);
std::string moveIdText(Move move);

// The legal move whose id is exactly the text; false when there is none.
bool findLegalMove(const Position& p, std::string_view id, Move& move);

} // namespace shogi
