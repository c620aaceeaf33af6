#include "shell/draw/board_geometry.h"

#include <algorithm>

CanvasPoint boardCellCorner(std::int32_t square, std::int32_t width, bool flipped)
{
    const std::int32_t shown = flipped ? width * width - 1 - square : square;
    const float size = boardCellSize(width);
    return {boardLeft + static_cast<float>(shown % width) * size, boardTop + static_cast<float>(shown / width) * size};
}

std::int32_t boardSquareAt(float x, float y, std::int32_t width, bool flipped)
{
    if (x < boardLeft || y < boardTop || x >= boardLeft + boardSide || y >= boardTop + boardSide) return -1;
    const float size = boardCellSize(width);
    // A point on the far edge's rounding still belongs to the last row or column.
    const std::int32_t column = std::min(static_cast<std::int32_t>((x - boardLeft) / size), width - 1);
    const std::int32_t row = std::min(static_cast<std::int32_t>((y - boardTop) / size), width - 1);
    const std::int32_t index = row * width + column;
    return flipped ? width * width - 1 - index : index;
}
