// Chess move texts: engine move ids (e2e4, e1g1, e7e8q) and standard algebraic notation.
#pragma once

#include "variant_engine/chess_position.h"

#include <string>
#include <string_view>

void appendMoveId(std::string& out, ChessMove move);
std::string moveIdText(ChessMove move);

// The legal move whose id is exactly the text; false when there is none.
bool findLegalMove(const ChessPosition& p, std::string_view id, ChessMove& move);

// SAN of a move from legal, the legal moves of p: the origin file, rank or both only where
// another piece of the kind reaches the same square, "x" for captures, "=Q" for promotions,
// "O-O" and "O-O-O", then "+" for check or "#" for mate.
void appendSan(std::string& out, const ChessPosition& p, const MoveList& legal, ChessMove move);
std::string sanText(const ChessPosition& p, ChessMove move);
