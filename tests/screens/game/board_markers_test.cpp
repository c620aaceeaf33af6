// The board markers: the easing they animate with, and a user arrow from a cell to itself
// drawn as a ring around the square rather than an arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/game/board_markers.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/offscreen.h"
#include "tests/shell/pixel_checks.h"

namespace {
TEST(BoardMarkers, EaseOutCubicIsClampedToItsRange)
{
    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.875f}, {1.0f, 1.0f}, {3.0f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [t, eased] : cases) EXPECT_FLOAT_EQ(easeOutCubic(t), eased) << t;
}

TEST(BoardMarkers, AnArrowFromACellToItselfIsARing)
{
    const auto paint = [](std::int32_t to) {
        return paintToImage(1260, 810, [to] { drawUserArrow(27, to, 0x2FE07A, 8, false); });
    };
    const platform::PixelImage ring = paint(27);
    const platform::PixelImage arrow = paint(29);
    const CanvasPoint centre = cellCentre(27, 8, false);
    const float radius = (boardCellSize(8) - 10) / 2;
    // The ring crosses the square's edge area but leaves its centre bare; the arrow starts at a dot there.
    EXPECT_EQ(alphaOf(pixelAt(ring, static_cast<int>(centre.x), static_cast<int>(centre.y))), 0);
    EXPECT_GT(alphaOf(pixelAt(ring, static_cast<int>(centre.x - radius), static_cast<int>(centre.y))), 0);
    EXPECT_GT(alphaOf(pixelAt(arrow, static_cast<int>(centre.x), static_cast<int>(centre.y))), 0);
    EXPECT_EQ(alphaOf(pixelAt(arrow, static_cast<int>(centre.x - radius), static_cast<int>(centre.y))), 0);
}
} // namespace
