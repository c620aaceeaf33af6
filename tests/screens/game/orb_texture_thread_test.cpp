// The orb-texture thread: the textures are ready when the join returns, the thread is joined (also
// at exit when nobody joined it), and what it rendered equals a render on the calling thread. This
// file stands on orb_textures.cpp and the toolkit maths alone, so a ThreadSanitizer build of it
// needs no more than those sources.
#include <gtest/gtest.h>

#include "screens/game/orb_textures.h"

namespace {
const OrbTextureSet& directRender()
{
    static const OrbTextureSet set = buildOrbTextures();
    return set;
}

TEST(OrbTextureThread, TexturesAreCompleteWhenTheJoinReturns)
{
    startOrbTextureJob();
    const OrbTextureSet set = joinOrbTextureJob();
    for (std::size_t s = 0; s < set.size(); ++s) {
        ASSERT_EQ(set[s].width, orbTextureSize);
        ASSERT_EQ(set[s].height, orbTextureSize);
        EXPECT_TRUE(set[s].pixels == directRender()[s].pixels) << "state " << s;
    }
    // A second join hands over nothing more: the set moved out with the first.
    EXPECT_TRUE(joinOrbTextureJob()[0].pixels.empty());
}

TEST(OrbTextureThread, RunsAgainAfterAJoinAndRefusesASecondStartWhileRunning)
{
    startOrbTextureJob();
    EXPECT_THROW(startOrbTextureJob(), std::runtime_error);
    EXPECT_FALSE(joinOrbTextureJob()[3].pixels.empty());
    startOrbTextureJob();
    EXPECT_FALSE(joinOrbTextureJob()[1].pixels.empty());
}

TEST(OrbTextureThread, AThreadNobodyJoinedIsJoinedAtExit)
{
    // Left running on purpose: the process must end normally, not in std::terminate.
    startOrbTextureJob();
}

TEST(OrbTextures, CornersAreThePanelColourAndEveryPixelIsOpaque)
{
    for (const platform::PixelImage& texture : directRender()) {
        EXPECT_TRUE(texture.opaque);
        for (const int at : {0, orbTextureSize - 1, orbTextureSize * orbTextureSize - 1})
            EXPECT_EQ(texture.pixels[static_cast<std::size_t>(at)], 0xFF000000u | orbPanelColour);
        for (const std::uint32_t pixel : texture.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
    }
}

std::uint32_t channel(std::uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

TEST(OrbTextures, TheRunningCoreIsBlueOnTheLeftAndCoralOnTheRight)
{
    // Just outside the pupil's outline, within the iris, on either side of the centre.
    const std::uint32_t left = orbPixelColour(orbPixelFeatures(270 - 60, 270), 0);
    const std::uint32_t right = orbPixelColour(orbPixelFeatures(270 + 60, 270), 0);
    EXPECT_GT(channel(left, 0), channel(left, 16));
    EXPECT_GT(channel(right, 16), channel(right, 0));
    // The other states use one ramp across the whole orb: the two sides lean the same way.
    for (const int state : {1, 2, 3}) {
        const std::uint32_t l = orbPixelColour(orbPixelFeatures(270 - 60, 270), state);
        const std::uint32_t r = orbPixelColour(orbPixelFeatures(270 + 60, 270), state);
        EXPECT_EQ(channel(l, 16) > channel(l, 0), channel(r, 16) > channel(r, 0)) << "state " << state;
    }
}
} // namespace
