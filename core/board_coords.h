// Board coordinates: coordinate texts, checkers square numbers and shogi hand pseudo-squares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The cell of the coordinate whose file letter is at position and rank digit right after it
// ("e2" on 8 x 8 is 52, "a9" on 9 x 9 is 0). -1 when the two characters are not a coordinate
// of a board of that width.
std::int32_t squareIndexAt(std::string_view text, std::int32_t width, std::size_t position);

// Checkers square n, 0-based (PDN number n + 1), to its dark cell of the 8 x 8 board; -1 outside 0..31.
constexpr std::int32_t checkersSquareToCell(std::int32_t n)
{
    if (n < 0 || n > 31) return -1;
    return (n & 4) == 0 ? 2 * n + 1 : 2 * n;
}

// 81 + the index of the letter's upper-case form in "PLNSGBR"; 80 for any other character.
std::int32_t handLetterToDropSquare(char letter);
