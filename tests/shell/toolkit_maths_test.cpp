#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "shell/draw/colour.h"
#include "shell/draw/toolkit_maths.h"

namespace {

TEST(Hash01, MatchesTheIntegerMixing)
{
    // Expected values from an independent implementation of the mixing steps.
    struct Case {
        std::uint32_t n;
        int low16;
    };
    const Case cases[] = {{0, 0}, {1, 38946}, {2, 3116}, {7877, 9818}, {123456789, 33490}, {0xFFFFFFFFu, 1583}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(hash01(c.n), c.low16 / 65535.0f) << c.n;
}

TEST(ValueNoise, EqualsTheLatticeHashAtIntegerPoints)
{
    for (int j = -4; j <= 4; ++j)
        for (int i = -5; i <= 5; ++i)
            EXPECT_FLOAT_EQ(valueNoise(static_cast<float>(i), static_cast<float>(j)),
                            hash01(static_cast<std::uint32_t>(i) + 7877u * static_cast<std::uint32_t>(j)))
                << i << "," << j;
    // The same point through an independent hash of i + 7877 j = 39382.
    EXPECT_FLOAT_EQ(valueNoise(-3, 5), 18188 / 65535.0f);
}

TEST(ValueNoise, IsContinuousAcrossCellBorders)
{
    const float eps = 1e-4f;
    for (int k = -3; k <= 3; ++k) {
        for (float other : {-2.7f, 0.3f, 4.55f}) {
            const float border = static_cast<float>(k);
            EXPECT_NEAR(valueNoise(border - eps, other), valueNoise(border + eps, other), 2e-3f) << k << " x";
            EXPECT_NEAR(valueNoise(other, border - eps), valueNoise(other, border + eps), 2e-3f) << k << " y";
        }
    }
}

TEST(FractalNoise, StaysInZeroToOneAnywhere)
{
    float lowest = 1, highest = 0;
    for (float y = -300.0f; y <= 300.0f; y += 7.37f)
        for (float x = -300.0f; x <= 300.0f; x += 3.11f) {
            const float v = fractalNoise2(x, y);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.3f); // it really varies
    EXPECT_GT(highest, 0.7f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {fractalNoise2(1e9f, -1e9f), fractalNoise2(-3e38f, 3e38f), fractalNoise2(nan, nan)}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(FractalNoise, IsRepeatable)
{
    std::vector<float> first;
    for (int k = 0; k < 50; ++k) first.push_back(fractalNoise2(0.37f * k - 9, 1.3f * k));
    for (int k = 0; k < 500; ++k) valueNoise(k * 0.1f, -k * 0.2f); // no state carries over
    for (int k = 0; k < 50; ++k) EXPECT_EQ(fractalNoise2(0.37f * k - 9, 1.3f * k), first[k]) << k;
}

TEST(Easing, ClampAndSmoothstep)
{
    struct Case {
        float t;
        float clamped;
        float smooth;
    };
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.25f, 0.25f, 0.15625f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(clamp01(c.t), c.clamped) << c.t;
        EXPECT_FLOAT_EQ(smoothstep(c.t), c.smooth) << c.t;
    }
    EXPECT_EQ(clamp01(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(lerp(2, 6, 1.5f), 8); // not clamped
    EXPECT_FLOAT_EQ(square(-3), 9);
}

TEST(PaletteRamp, HitsItsStops)
{
    struct Case {
        int ramp;
        float t;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {0, 0, 0x000000},   {1, 0, 0x000000},   {2, 0, 0x000000},   {3, 0, 0x000000},
        {0, 0.5f, 0x97390E}, {0, 1, 0xFFD33A}, // (151, 57, 14), (255, 211, 58)
        {1, 0.5f, 0x248948}, {1, 1, 0x87FFD8}, // (36, 137, 72), (135, 255, 216)
        {2, 0.5f, 0x971816}, {2, 1, 0xFF584A}, // (151, 24, 22), (255, 88, 74)
        {3, 0.5f, 0x456989}, {3, 1, 0xEBD2FF}, // (69, 105, 137), (235, 210, 255)
        {7, 1, 0xFFD33A},    {-1, 0.5f, 0x97390E}, // other numbers are ramp 0
        {0, 2, 0xFFFFFF},    {3, 3, 0xFFFFFF},     // saturation channel by channel
        {1, 2, 0xFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paletteRamp(c.t, c.ramp), c.rgb) << "ramp " << c.ramp << " t " << c.t << " got " << std::hex
                                                   << paletteRamp(c.t, c.ramp);
}

TEST(Colours, PackInterpolateAndAdd)
{
    EXPECT_EQ(rgbPack(-5, 300, 12.9f), 0x00FF0Cu);
    EXPECT_EQ(rgbPack(std::numeric_limits<float>::quiet_NaN(), 1, 2), 0x000102u);
    EXPECT_EQ(lerpColour(0x102030, 0xF0E0D0, -1), 0x102030u);
    EXPECT_EQ(lerpColour(0x102030, 0xF0E0D0, 2), 0xF0E0D0u);
    EXPECT_EQ(lerpColour(0x000000, 0xFFFFFF, 0.5f), 0x7F7F7Fu);
    EXPECT_EQ(lerpColour(0xFF0000, 0x0000FF, 0.25f), 0xBF003Fu);
    EXPECT_EQ(addColours(0x808080, 0x808080), 0xFFFFFFu);
    EXPECT_EQ(addColours(0x010203, 0x102030), 0x112233u);
    EXPECT_EQ(addColours(0xF00010, 0x20FF05), 0xFFFF15u);
}

TEST(EffectsEnabled, NeedsMotionAndNoReduction)
{
    EXPECT_TRUE(effectsEnabled(100, false));
    EXPECT_TRUE(effectsEnabled(50, false));
    EXPECT_FALSE(effectsEnabled(0, false));
    EXPECT_FALSE(effectsEnabled(180, true));
}

} // namespace
