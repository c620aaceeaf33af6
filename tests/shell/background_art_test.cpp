#include <climits>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/background_art.h"
#include "shell/draw/canvas.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"

namespace {

bool isPattern(int x, int y)
{
    const std::uint32_t cut = backgroundPixel(x, y, true);
    return cut == backgroundPixel(x, y, false) && cut != backgroundPlainColour;
}

TEST(BackgroundPixel, CutOutsAreInclusiveRectangles)
{
    EXPECT_EQ(backgroundPixel(400, 300, true), backgroundPlainColour);
    EXPECT_NE(backgroundPixel(400, 300, false), backgroundPlainColour);
    struct Case {
        int x, y;
        bool plain;
    };
    const Case cases[] = {
        // board x 307..923, y 109..721
        {307, 109, true}, {306, 200, false}, {923, 721, true}, {924, 300, false}, {600, 722, false}, {600, 108, false},
        // right panel x 967..1223, y 84..777
        {967, 84, true}, {966, 84, false}, {1223, 777, true}, {1224, 777, false}, {1100, 778, false}, {1100, 83, false},
        // upper left panel x 27..267, y 84..331
        {27, 84, true}, {26, 84, false}, {267, 331, true}, {268, 200, false}, {100, 332, false},
        // lower left panel x 33..263, y 352..519
        {33, 352, true}, {32, 352, false}, {263, 519, true}, {264, 519, false}, {100, 520, false}, {100, 351, false},
    };
    for (const Case& c : cases) {
        if (c.plain)
            EXPECT_EQ(backgroundPixel(c.x, c.y, true), backgroundPlainColour) << c.x << "," << c.y;
        else
            EXPECT_TRUE(isPattern(c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST(BackgroundPixel, HeaderBandEndsAtRow60)
{
    for (int x = 0; x < backgroundWidth; ++x) ASSERT_EQ(backgroundPixel(x, 60, true), backgroundPlainColour) << x;
    for (int x : {0, 10, 26, 280, 300, 930, 950, 1230, 1259}) EXPECT_TRUE(isPattern(x, 61)) << x;
}

TEST(BackgroundPixel, MatchesColoursComputedIndependently)
{
    // Values from a separate double-precision implementation of the stone, seam and fire layers.
    struct Case {
        int x, y;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {1000, 278, 0x55201B}, {1002, 618, 0x1C0E10}, {1, 557, 0x300F0E}, // stone
        {202, 382, 0xE17B21},  {986, 734, 0xFFFF62},  {264, 839, 0xFFCE3D}, // seams
        {-10, -136, 0x4C1E1B}, {-122, 757, 0xFFFF9B},                      // letterbox margins
    };
    for (const Case& c : cases)
        EXPECT_EQ(backgroundPixel(c.x, c.y, false), c.rgb)
            << c.x << "," << c.y << " got " << std::hex << backgroundPixel(c.x, c.y, false);
}

TEST(BackgroundPixel, IsDefinedFarOutsideTheCanvas)
{
    for (const auto& [x, y] : {std::pair{-500, -300}, {5000, 4000}, {-1, 900}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}}) {
        const std::uint32_t p = backgroundPixel(x, y, false);
        EXPECT_EQ(p >> 24, 0u) << x << "," << y;
        EXPECT_EQ(p, backgroundPixel(x, y, false));
    }
}

class WindowBackground : public ::testing::Test {
protected:
    static void SetUpTestSuite() { renderWindowBackground(); }
    void SetUp() override { scaledImageCache.clear(); }
};

TEST_F(WindowBackground, IsOpaqueAndMatchesThePixelFunction)
{
    ASSERT_EQ(windowBackground.width, backgroundWidth);
    ASSERT_EQ(windowBackground.height, backgroundHeight);
    for (std::uint32_t p : windowBackground.pixels) ASSERT_EQ(alphaOf(p), 255);
    for (int y = 0; y < backgroundHeight; y += 37)
        for (int x = 0; x < backgroundWidth; x += 13)
            ASSERT_EQ(pixelAt(windowBackground, x, y), 0xFF000000u | backgroundPixel(x, y, true)) << x << "," << y;
}

TEST_F(WindowBackground, ShowsGlowingSeamsInDarkStoneBrighterBelow)
{
    int open = 0, seams = 0, dark = 0;
    long redTop = 0, redBottom = 0;
    int countTop = 0, countBottom = 0;
    for (int y = 61; y < backgroundHeight; ++y)
        for (int x = 0; x < backgroundWidth; ++x) {
            if (!isPattern(x, y) && backgroundPixel(x, y, true) == backgroundPlainColour) continue;
            const std::uint32_t p = pixelAt(windowBackground, x, y);
            ++open;
            if (redOf(p) >= 72 && redOf(p) >= blueOf(p) + 50) ++seams;
            if (redOf(p) < 60 && greenOf(p) < 60 && blueOf(p) < 70) ++dark;
            if (y < 140) {
                redTop += redOf(p);
                ++countTop;
            } else if (y >= 730) {
                redBottom += redOf(p);
                ++countBottom;
            }
        }
    ASSERT_GT(open, 100000);
    EXPECT_GT(seams, open / 50);   // seams are there...
    EXPECT_LT(seams, open / 2);    // ...but the stone dominates
    EXPECT_GT(dark, open / 4);
    EXPECT_GT(redBottom / countBottom, redTop / countTop);
}

TEST_F(WindowBackground, DrawsUnscaledAtOneToOneAndScaledThroughTheCache)
{
    const auto same = paintCanvasToImage(backgroundWidth, backgroundHeight, [] { drawWindowBackground(); });
    EXPECT_EQ(same.pixels, windowBackground.pixels);
    EXPECT_TRUE(scaledImageCache.empty());

    const auto larger = paintCanvasToImage(1890, 1215, [] { drawWindowBackground(); });
    ASSERT_EQ(scaledImageCache.size(), 1u);
    EXPECT_EQ(scaledImageCache.begin()->first.width, 1890);
    EXPECT_EQ(scaledImageCache.begin()->first.height, 1215);
    EXPECT_EQ(pixelAt(larger, 900, 600), 0xFF000000u | backgroundPlainColour); // inside the board cut-out
    for (std::uint32_t p : larger.pixels) ASSERT_EQ(alphaOf(p), 255);
}

TEST(WindowBackgroundMissing, IsRenderedOnFirstDraw)
{
    windowBackground = {};
    paintToImage(10, 10, [] { drawWindowBackground(); });
    EXPECT_EQ(windowBackground.width, backgroundWidth);
    scaledImageCache.clear();
}

} // namespace
