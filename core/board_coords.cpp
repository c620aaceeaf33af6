#include "core/board_coords.h"

std::int32_t squareIndexAt(std::string_view text, std::int32_t width, std::size_t position)
{
    if (position >= text.size() || text.size() - position < 2) return -1;
    const char file = text[position];
    const char rank = text[position + 1];
    if (file < 'a' || file >= 'a' + width || rank < '1' || rank >= '1' + width) return -1;
    return width * (width - (rank - '0')) + (file - 'a');
}

std::int32_t handLetterToDropSquare(char letter)
{
    constexpr std::string_view handOrder = "PLNSGBR";
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t index = handOrder.find(upper);
    return index == std::string_view::npos ? 80 : 81 + static_cast<std::int32_t>(index);
}
