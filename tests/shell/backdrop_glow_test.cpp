#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/back_buffer.h"
#include "shell/draw/backdrop_glow.h"

namespace {

constexpr int frameWidth = 1260;
constexpr int frameHeight = 810;

std::uint32_t& at(std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * frameWidth + x)];
}

const GlowPoint* pointAt(int x, int y)
{
    for (const GlowPoint& p : glowPoints)
        if (p.pixel == static_cast<std::uint32_t>(y * frameWidth + x)) return &p;
    return nullptr;
}

TEST(CollectGlowPoints, TakesBrightRedSeamsOutsideTheChrome)
{
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(frameWidth * frameHeight), 0xFF080A0B);
    struct Case {
        int x, y;
        std::uint32_t pixel;
        int level; // -1: no glow point
    };
    const Case cases[] = {
        {5, 100, 0xFFFF0000, 15},   {6, 100, 0xFF480000, 1},    {7, 100, 0xFF470000, -1},
        {8, 100, 0xFF780046, 5},    {9, 100, 0xFF780047, -1},   // red 120 needs blue at most 70
        {10, 100, 0xFFB40000, 10},  {11, 100, 0xFF540000, 2},
        {600, 400, 0xFFFF0000, -1}, // the central column
        {600, 800, 0xFFFF0000, 15}, // below it
        {1000, 400, 0xFFFF0000, -1}, {1245, 400, 0xFFFF0000, 15}, // beside the right panel / past it
        {100, 200, 0xFFFF0000, -1}, {100, 341, 0xFFFF0000, 15},  // beside the left panels / in a gap
        {100, 790, 0xFFFF0000, 15},
        {5, 63, 0xFFFF0000, -1},    {5, 64, 0xFFFF0000, 15},    // rows above 64 are the header
    };
    for (const Case& c : cases) at(frame, c.x, c.y) = c.pixel;
    collectGlowPoints(frame.data(), frameWidth, frameHeight, 0, 0, 1);
    EXPECT_TRUE(glowPointsReady);
    int expected = 0;
    for (const Case& c : cases) {
        const GlowPoint* p = pointAt(c.x, c.y);
        if (c.level < 0) {
            EXPECT_EQ(p, nullptr) << c.x << "," << c.y;
        } else {
            ++expected;
            ASSERT_NE(p, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(p->level, c.level) << c.x << "," << c.y;
            EXPECT_LT(p->phase, 256);
        }
    }
    EXPECT_EQ(glowPoints.size(), static_cast<std::size_t>(expected));
}

TEST(CollectGlowPoints, MapsDevicePixelsThroughTheCanvasTransform)
{
    // A 2x window with a 10-pixel letterbox on the left.
    const int width = 2540, height = 1620;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0xFF000000);
    frame[static_cast<std::size_t>(300 * width + 20)] = 0xFFFF0000;  // canvas (5, 150): left margin
    frame[static_cast<std::size_t>(300 * width + 5)] = 0xFFFF0000;   // in the letterbox
    frame[static_cast<std::size_t>(800 * width + 1210)] = 0xFFFF0000; // canvas (600, 400): central column
    collectGlowPoints(frame.data(), width, height, 10, 0, 2);
    ASSERT_EQ(glowPoints.size(), 1u);
    EXPECT_EQ(glowPoints[0].pixel, static_cast<std::uint32_t>(300 * width + 20));
}

TEST(CollectGlowPoints, StopsJustPastItsLimit)
{
    // Every pixel a seam at scale 3: far more candidates than the limit.
    const int width = 3780, height = 2430;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0xFFFF0000);
    collectGlowPoints(frame.data(), width, height, 0, 0, 3);
    EXPECT_EQ(glowPoints.size(), glowPointLimit + 1);
    glowPoints.clear();
    glowPoints.shrink_to_fit();
}

TEST(ApplyBackdropGlow, AddsTheTableEntryOfPhaseAndLevel)
{
    // At now = 0, phase 64 sits on the crest of the wave (1) and phase 192 in its trough (0).
    struct Case {
        GlowMood mood;
        std::uint16_t phase, level;
        std::uint32_t before, after;
    };
    const Case cases[] = {
        // blue gets half: 0x30 + 10, 0x30 + 16, ...
        {GlowMood::Calm, 64, 15, 0xFF102030, 0xFF25353A},    // 2.3 x 15 x 0.636 = 21.9
        {GlowMood::Decided, 64, 15, 0xFF102030, 0xFF314140}, // 2.3 x 15 x 0.972 = 33.5
        {GlowMood::Check, 64, 10, 0xFF102030, 0xFF24343A},   // 2.3 x 10 x 0.908 = 20.9
        {GlowMood::LowTime, 64, 1, 0xFF102030, 0xFF112130},  // 2.3 x 1 x 0.848 = 1.95
        {GlowMood::Calm, 192, 15, 0xFF102030, 0xFF102030},
        {GlowMood::Calm, 64, 0, 0xFF102030, 0xFF102030},
        {GlowMood::Decided, 64, 15, 0x80FAFAFA, 0xFFFFFFFF}, // limited at 255, made opaque
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels = {0xFF000000, c.before};
        glowPoints = {GlowPoint{1, c.phase, c.level}};
        applyBackdropGlow(pixels.data(), pixels.size(), c.mood, BoardEffectKind::None, 0, 0);
        EXPECT_EQ(pixels[1], c.after) << std::hex << c.after << " got " << pixels[1];
        EXPECT_EQ(pixels[0], 0xFF000000u);
    }
    glowPoints.clear();
}

TEST(ApplyBackdropGlow, PulseSwellsForItsDuration)
{
    // Phase 192 has no wave at now = 8000 k, so only the pulse lights it.
    const auto glowAfter = [](BoardEffectKind kind, std::uint64_t started, std::uint64_t now) {
        std::vector<std::uint32_t> pixels = {0xFF000000};
        glowPoints = {GlowPoint{0, 192, 15}};
        applyBackdropGlow(pixels.data(), pixels.size(), GlowMood::Calm, kind, started, now);
        glowPoints.clear();
        return redOf(pixels[0]);
    };
    EXPECT_EQ(glowAfter(BoardEffectKind::None, 0, 16000), 0);
    EXPECT_GT(glowAfter(BoardEffectKind::GameOver, 16000 - 375, 16000), 10);
    EXPECT_GT(glowAfter(BoardEffectKind::GameOver, 16000 - 2000, 16000), 0);
    EXPECT_EQ(glowAfter(BoardEffectKind::GameOver, 16000 - 2250, 16000), 0);
    EXPECT_GT(glowAfter(BoardEffectKind::Capture, 16000 - 1000, 16000), 0);
    EXPECT_EQ(glowAfter(BoardEffectKind::Capture, 16000 - 1260, 16000), 0);
    EXPECT_GT(glowAfter(BoardEffectKind::GameOver, 16000 - 375, 16000), glowAfter(BoardEffectKind::Capture, 16000 - 210, 16000)); // game over swells more
}

TEST(ApplyBackdropGlow, IgnoresPointsOutsideThePixels)
{
    std::vector<std::uint32_t> pixels = {0xFF000000, 0xFF000000};
    glowPoints = {GlowPoint{2, 64, 15}, GlowPoint{1000000, 64, 15}};
    applyBackdropGlow(pixels.data(), pixels.size(), GlowMood::Decided, BoardEffectKind::None, 0, 0);
    glowPoints.clear();
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF000000u);
}

TEST(BackdropGlow, RunsOnlyOnTheGameScreenWithMotion)
{
    struct Case {
        int screen;
        bool textEntry;
        int motion;
        bool reduced;
        bool runs;
    };
    const Case cases[] = {{0, false, 100, false, true}, {0, false, 180, false, true}, {0, false, 51, false, true},
                          {0, false, 50, false, false}, {0, false, 0, false, false},  {0, false, 100, true, false},
                          {1, false, 100, false, false}, {0, true, 100, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(backdropGlowRuns(c.screen, c.textEntry, c.motion, c.reduced), c.runs)
            << c.screen << " " << c.textEntry << " " << c.motion << " " << c.reduced;
}

TEST(EnsureBackBuffer, RemakesOnlyForANewSize)
{
    ensureBackBuffer(0, 0);
    EXPECT_TRUE(ensureBackBuffer(320, 200));
    EXPECT_EQ(backBuffer.frame.pixels.size(), 320u * 200u);
    EXPECT_EQ(backBuffer.compositePixels.width, 320);
    glowPointsReady = true;
    glowPoints = {GlowPoint{5, 1, 1}};
    scaledImageCache.emplace(ScaledImageKey{1, 2, 3}, platform::makePixelImage(2, 3));
    EXPECT_FALSE(ensureBackBuffer(320, 200));
    EXPECT_TRUE(glowPointsReady);
    EXPECT_EQ(scaledImageCache.size(), 1u);

    EXPECT_TRUE(ensureBackBuffer(640, 400));
    EXPECT_FALSE(glowPointsReady);
    EXPECT_TRUE(glowPoints.empty());
    EXPECT_TRUE(scaledImageCache.empty());
    EXPECT_EQ(backBuffer.width, 640);

    EXPECT_TRUE(ensureBackBuffer(0, 0)); // minimised: no pixels
    EXPECT_TRUE(backBuffer.frame.pixels.empty());
}

} // namespace
