// Inside the piece glyphs: the colour roles and the drawings of each game, in design units on
// currentCanvas (the caller has moved and scaled the canvas to the design box).
#pragma once

#include <cstdint>

struct PieceColours {
    std::uint32_t body;
    std::uint32_t outline;
    std::uint32_t shade;
    std::uint32_t accent;
    std::uint32_t gem;
};

const PieceColours& pieceColours(bool light);

// The letters are upper case.
void paintChessPiece(char letter, const PieceColours& colours);
void paintCheckersPiece(char letter, const PieceColours& colours);
void paintShogiPiece(char letter, bool promoted, bool secondSide, const PieceColours& colours);
