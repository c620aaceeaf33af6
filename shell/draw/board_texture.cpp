#include <cmath>

#include "core/live_game.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/chrome.h"
#include "shell/draw/colour.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/shared_rows.h"
#include "shell/draw/toolkit_maths.h"

std::uint8_t highContrast = 0;
std::array<platform::PixelImage, 4> boardTextures;

namespace {
constexpr int textureSize = static_cast<int>(boardSide);

struct SquareColours {
    std::uint32_t light;
    std::uint32_t dark;
};
constexpr SquareColours chessSquares = {lightSquareColour, darkSquareColour};
constexpr SquareColours contrastSquares = {0xFFF6D6, 0x48545E};
constexpr std::uint32_t shogiWood = 0xB18C60;
constexpr std::uint32_t contrastWood = 0xE2C08C;

// Thin rims at the square borders, as fractions of a square: lit at the top and left,
// shaded at the bottom and right (a corner can get both).
constexpr float litRim = 0.013f;
constexpr float shadedRim = 0.987f;

platform::PixelImage renderBoardTexture(bool shogi, bool contrast)
{
    // The board's width follows from the kind, so the texture always matches its cache slot.
    const int width = shogi ? 9 : 8;
    platform::PixelImage image = platform::makePixelImage(textureSize, textureSize);
    const SquareColours squares = contrast ? contrastSquares : chessSquares;
    const std::uint32_t wood = contrast ? contrastWood : shogiWood;
    // The first frame waits for the texture, so a few threads share its rows.
    forEachRowShared(textureSize, [&image, &squares, wood, width, shogi](int r) {
        const float sr = static_cast<float>(width * r) / textureSize;
        const float rowSquare = std::floor(sr);
        const float fr = sr - rowSquare;
        std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(r) * textureSize;
        for (int c = 0; c < textureSize; ++c) {
            const float sc = static_cast<float>(width * c) / textureSize;
            const float columnSquare = std::floor(sc);
            const float fc = sc - columnSquare;
            const int parity = (static_cast<int>(columnSquare) + static_cast<int>(rowSquare)) % 2;
            const float grain = hashMix01(static_cast<std::uint32_t>(c) * 0x50562217u -
                                          static_cast<std::uint32_t>(r) * 752972385u);
            std::uint32_t base = 0;
            float pattern = 0;
            if (shogi) {
                base = wood;
                // Stretched along the rows: grain running down the board.
                pattern = 7.0f * (fractalNoise2(0.32f * static_cast<float>(c), 0.027f * static_cast<float>(r)) - 0.5f);
            } else {
                base = parity == 0 ? squares.light : squares.dark;
                pattern = 4.0f * valueNoise(3.0f * fc, 4.0f * fr);
                if (fc + fr < 0.85f) pattern += 3.0f;
            }
            float d = 6.0f - 3.0f * fc - 8.0f * fr + 4.0f * (grain - 0.5f) + pattern;
            if (fc < litRim || fr < litRim) d += parity == 1 ? 12.0f : 6.0f;
            if (fc > shadedRim || fr > shadedRim) d -= parity == 1 ? 14.0f : 11.0f;
            const auto red = static_cast<float>((base >> 16) & 0xFF);
            const auto green = static_cast<float>((base >> 8) & 0xFF);
            const auto blue = static_cast<float>(base & 0xFF);
            row[c] = 0xFF000000u | rgbPack(red + d, green + d, blue + d);
        }
    });
    image.opaque = true;
    return image;
}
} // namespace

namespace {
platform::PixelImage& boardTexture(bool shogi, bool contrast)
{
    platform::PixelImage& texture = boardTextures[(shogi ? 2 : 0) + (contrast ? 1 : 0)];
    if (texture.pixels.empty()) texture = renderBoardTexture(shogi, contrast);
    return texture;
}
} // namespace

void prepareBoardTexture(bool shogi, bool contrast)
{
    boardTexture(shogi, contrast);
}

void drawBoardTexture()
{
    drawImageScaledCached(boardTexture(gameKind == GameKind::Shogi, highContrast != 0), boardLeft, boardTop, textureSize,
                          textureSize);
}
