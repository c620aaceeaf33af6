#include "core/board_coords.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SquareIndexAt, ReadsCoordinatesAndRefusesOthers)
{
    const struct {
        const char* text;
        std::int32_t width;
        std::size_t position;
        std::int32_t cell;
    } cases[] = {
        {"e2", 8, 0, 52}, {"a1", 8, 0, 56}, {"h8", 8, 0, 7},   {"a9", 9, 0, 0},
        {"i1", 9, 0, 80}, {"a1", 9, 0, 72}, {"e2e4", 8, 2, 36}, {"P@e5", 9, 2, 40},
        // not a coordinate of that board, or past the end of the text
        {"i1", 8, 0, -1}, {"a9", 8, 0, -1}, {"a0", 8, 0, -1},   {"A1", 8, 0, -1},
        {"e2", 8, 1, -1}, {"e", 8, 0, -1},  {"", 8, 0, -1},     {"e2", 8, 5, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(squareIndexAt(c.text, c.width, c.position), c.cell)
            << c.text << " at " << c.position << ", width " << c.width;
    }
}

TEST(CheckersSquareToCell, MapsEverySquareToItsOwnDarkCell)
{
    const std::int32_t firstRows[] = {1, 3, 5, 7, 8, 10, 12, 14};
    for (std::int32_t n = 0; n < 8; ++n) EXPECT_EQ(checkersSquareToCell(n), firstRows[n]) << "square " << n;

    std::set<std::int32_t> cells;
    for (std::int32_t n = 0; n < 32; ++n) {
        const std::int32_t cell = checkersSquareToCell(n);
        // An independent form of the same mapping: (2n + row parity) with the last bit flipped.
        EXPECT_EQ(cell, (2 * n + (n / 4) % 2) ^ 1) << "square " << n;
        EXPECT_EQ((cell / 8 + cell % 8) % 2, 1) << "square " << n << " lands on a light cell";
        cells.insert(cell);
    }
    EXPECT_EQ(cells.size(), 32u);
    EXPECT_EQ(checkersSquareToCell(-1), -1);
    EXPECT_EQ(checkersSquareToCell(32), -1);
}

TEST(HandLetterToDropSquare, EitherCaseOfTheHandPieces)
{
    const struct {
        char letter;
        std::int32_t square;
    } cases[] = {
        {'p', 81}, {'P', 81}, {'l', 82}, {'N', 83}, {'s', 84}, {'G', 85}, {'b', 86}, {'R', 87},
        {'K', 80}, {'k', 80}, {'.', 80}, {'+', 80}, {'\0', 80},
    };
    for (const auto& c : cases) EXPECT_EQ(handLetterToDropSquare(c.letter), c.square) << "'" << c.letter << "'";
}
} // namespace
