// Where the board sits on the 1260 x 810 canvas: one geometry for the painters, pointer input and
// the tests.
#pragma once

#include <cstdint>

#include "shell/draw/canvas.h"

// The board square on the canvas, in canvas units.
inline constexpr float boardLeft = 310.0f;
inline constexpr float boardTop = 110.0f;
inline constexpr float boardSide = 610.0f;

// A square's side on a board width cells wide.
constexpr float boardCellSize(std::int32_t width)
{
    return boardSide / static_cast<float>(width);
}

// Top-left corner of board index square as drawn: row 0 at the top, mirrored while flipped.
CanvasPoint boardCellCorner(std::int32_t square, std::int32_t width, bool flipped);

// The board index under the canvas point, -1 outside the board; mirrored while flipped.
std::int32_t boardSquareAt(float x, float y, std::int32_t width, bool flipped);
