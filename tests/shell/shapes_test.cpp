#include <cstdlib>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

namespace {

TEST(FillGradientRect, RunsFromTopToBottomColour)
{
    const auto image = paintToImage(20, 110, [] { fillGradientRect(2, 5, 10, 100, 0x0000FF, 0xFF0000, 255, 255); });
    const std::uint32_t top = pixelAt(image, 5, 5);
    const std::uint32_t middle = pixelAt(image, 5, 55);
    const std::uint32_t bottom = pixelAt(image, 5, 104);
    EXPECT_EQ(alphaOf(top), 255);
    EXPECT_LT(redOf(top), 8);
    EXPECT_GT(blueOf(top), 247);
    EXPECT_NEAR(redOf(middle), 128, 4);
    EXPECT_NEAR(blueOf(middle), 128, 4);
    EXPECT_GT(redOf(bottom), 247);
    EXPECT_EQ(pixelAt(image, 5, 4), 0u);   // above the rectangle
    EXPECT_EQ(pixelAt(image, 12, 50), 0u); // right of it
}

TEST(FillGradientRect, AlphaRunsToo)
{
    const auto image = paintToImage(4, 102, [] { fillGradientRect(0, 0, 4, 100, 0xFFFFFF, 0xFFFFFF, 255, 0); });
    EXPECT_GT(alphaOf(pixelAt(image, 1, 0)), 245);
    EXPECT_NEAR(alphaOf(pixelAt(image, 1, 50)), 127, 4);
    EXPECT_LT(alphaOf(pixelAt(image, 1, 99)), 10);
}

TEST(FillGradientRect, EmptyRectanglesDrawNothing)
{
    for (const auto& [w, h] : {std::pair{10.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, -3.0f}}) {
        const auto image = paintToImage(20, 20, [&] { fillGradientRect(2, 2, w, h, 0xFFFFFF, 0xFFFFFF, 255, 255); });
        EXPECT_TRUE(inkBox(image).empty()) << w << " x " << h;
    }
}

TEST(ChamferedRect, CutsTopLeftAndBottomRightCorners)
{
    const auto filled = paintToImage(60, 50, [] { fillChamferedRect(10, 10, 40, 30, 0x9BEA9A, 255, 8); });
    struct Case {
        int x, y;
        bool inked;
    };
    const Case corners[] = {{11, 11, false}, {48, 11, true}, {48, 38, false}, {11, 38, true}, {30, 25, true}};
    for (const Case& c : corners)
        EXPECT_EQ(pixelAt(filled, c.x, c.y) == 0xFF9BEA9Au, c.inked) << c.x << "," << c.y;

    const auto outline = paintToImage(60, 50, [] { strokeChamferedRect(10, 10, 40, 30, 0x404347, 2, 8, 255); });
    EXPECT_EQ(pixelAt(outline, 30, 25), 0u);
    EXPECT_EQ(pixelAt(outline, 30, 10), 0xFF404347u);
    EXPECT_EQ(pixelAt(outline, 11, 11), 0u); // the cut corner is not outlined square
}

TEST(StrokeArc, SweepsClockwiseFromPlusX)
{
    struct Case {
        float start, sweep;
        bool belowRight, aboveRight, aboveLeft;
    };
    const Case cases[] = {
        {0, 90, true, false, false},
        {0, -90, false, true, false},
        {180, 90, false, false, true},
        {0, 360, true, true, true},
        {0, 720, true, true, true},
    };
    for (const Case& c : cases) {
        const auto image = paintToImage(100, 100, [&] { strokeArc(50, 50, 30, c.start, c.sweep, 0xFFFFFF, 4, 255); });
        // Points on the circle at 45 degrees off each axis.
        EXPECT_EQ(alphaOf(pixelAt(image, 71, 71)) > 128, c.belowRight) << c.start << " " << c.sweep;
        EXPECT_EQ(alphaOf(pixelAt(image, 71, 28)) > 128, c.aboveRight) << c.start << " " << c.sweep;
        EXPECT_EQ(alphaOf(pixelAt(image, 28, 28)) > 128, c.aboveLeft) << c.start << " " << c.sweep;
        EXPECT_EQ(pixelAt(image, 50, 50), 0u);
    }
}

} // namespace
