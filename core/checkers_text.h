// Checkers texts: PDN position texts ("B:W21,22,K30:B1-12") and PDN move texts ("9-13", "9x18x27").
#pragma once

#include <cstddef>
#include <string_view>

#include "core/checkers_board.h"

// Reads a PDN position text; on false the position is left unchanged. Accepts ranges
// ("1-12"), kings ("K30"), repeated lists, surrounding double quotes and a final full stop.
bool checkersParseFen(CheckersPosition& position, std::string_view text);

// Writes the side letter, ":W" with side 1's squares, ":B" with side 0's, ascending and
// without ranges; NUL-terminated, truncated to size.
void checkersWriteFen(const CheckersPosition& position, char* buffer, std::size_t size);

// "9-13" for a plain move; a jump is the from square, then "x" and each landing square of
// the path when it has two or more, else "x" and the final square. Truncated to size.
void checkersMoveText(const CheckersMove& move, const CapturePath* path, char* buffer, std::size_t size);

// The first legal move whose full text equals text, else the first whose short text
// ("9-13", "9x27") does.
bool checkersParseMove(const CheckersPosition& position, std::string_view text, CheckersMove& move);
