// Chess position texts (FEN): the shape check, the strict reader and the writer.
#pragma once

#include "variant_engine/chess_position.h"

#include <string>
#include <string_view>

// The shape every position text must have before it is read: 1 to 250 bytes of the shared
// alphabet, six blank-separated fields, "w" or "b", short move counters, one king a side and
// only chess letters, digits and '/' on the board.
bool chessTextShapeAccepted(std::string_view text);

// Reads a position text; false (p unspecified) unless it is a position play can start from:
// the shape above, eight ranks of eight squares, no pawn on the first or last rank, the side not
// to move not in check, castling rights backed by king and rook on their squares, an en-passant
// square that a double push just passed and decimal move counters.
bool readChessFen(std::string_view text, ChessPosition& p);

// The en-passant field names a square only when the capture there is legal.
std::string writeChessFen(const ChessPosition& p);

// The standard start position.
ChessPosition chessStartPosition();
