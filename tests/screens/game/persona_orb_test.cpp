// The persona orb at the board: lamp state, intensity, the sprites made once on first use, and the
// overlay around the board (drawn only while effects run; a frame of it saved under
// tests/persona_overlay/ for looking at).
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "screens/game/persona_orb.h"
#include "screens/game/persona_overlay.h"
#include "shell/game_state_colour.h"
#include "tests/screens/game/render_fixture.h"

namespace {
class PersonaOrb : public RenderTest {};

TEST_F(PersonaOrb, LampStateColourAndIntensity)
{
    struct Case {
        GameMode mode;
        GameResult result;
        std::uint8_t inCheck;
        std::int32_t lamp;
        std::uint32_t colour;
        float intensity;
    };
    // The persona plays side 1.
    const Case cases[] = {
        {GameMode::PlayPersona, GameResult::Running, 0, 0, 0xFF5A1A, 0.14f},
        {GameMode::PlayPersona, GameResult::Running, 1, 0, 0xFF5140, 0.82f},
        {GameMode::PlayPersona, GameResult::SecondWins, 0, 2, 0xFF5140, 0.98f},
        {GameMode::TwoPlayers, GameResult::SecondWins, 0, 1, 0x9BEA9A, 0.98f},
        {GameMode::PlayPersona, GameResult::FirstWins, 0, 1, 0x9BEA9A, 0.98f},
        {GameMode::Analysis, GameResult::Draw, 0, 3, 0x91D1FF, 0.98f},
    };
    for (const Case& c : cases) {
        startFrom(GameKind::Chess, c.mode, "");
        livePosition.result = c.result;
        livePosition.inCheck = c.inCheck;
        EXPECT_EQ(orbLampState(), c.lamp) << static_cast<int>(c.mode) << static_cast<int>(c.result);
        EXPECT_EQ(gameStateColour(), c.colour) << static_cast<int>(c.mode) << static_cast<int>(c.result);
        EXPECT_FLOAT_EQ(orbLampIntensity(), c.intensity) << static_cast<int>(c.mode) << static_cast<int>(c.result);
    }
}

TEST_F(PersonaOrb, ShortTimeRaisesTheIntensityOutsideAnalysis)
{
    timePreset = 10;
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    playAndServe("e2e4");
    clockMs[livePosition.sideToMove & 1] = 9500;
    EXPECT_FLOAT_EQ(orbLampIntensity(), 0.67f);
    clockMs[livePosition.sideToMove & 1] = 10000;
    EXPECT_FLOAT_EQ(orbLampIntensity(), 0.14f);
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    playAndServe("e2e4");
    clockMs[livePosition.sideToMove & 1] = 9500;
    EXPECT_FLOAT_EQ(orbLampIntensity(), 0.14f);
    timePreset = 0;
}

TEST_F(PersonaOrb, ASpriteIsBuiltOnFirstUseAndThenReused)
{
    orbSprites = {};
    orbTextures = buildOrbTextures();
    const std::uint64_t texture = orbTextures[1].serial;
    paintToImage(100, 100, [] { drawOrb(50, 50, 90, 1); });
    EXPECT_TRUE(orbTextures[1].pixels.empty());
    EXPECT_EQ(orbSprites[1].serial, texture);
    // The dial is painted in: the sprite differs from a fresh texture at the side markers.
    const platform::PixelImage fresh = buildOrbTextures()[1];
    const std::size_t marker = 270 * orbTextureSize + 270 + 2 * 120;
    EXPECT_NE(orbSprites[1].pixels[marker], fresh.pixels[marker]);
    const platform::PixelBuffer sprite = orbSprites[1].pixels;
    paintToImage(100, 100, [] { drawOrb(50, 50, 90, 1); });
    EXPECT_EQ(orbSprites[1].serial, texture);
    EXPECT_TRUE(orbSprites[1].pixels == sprite);
}

TEST_F(PersonaOrb, TheOverlayRunsOnlyWithEffectsOnTheGameScreen)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    playAndServe("e2e4");
    panelOrb = OrbPlace{1095, 268, 261, 0};
    const auto drawn = [] {
        const platform::PixelImage image = paintToImage(1260, 810, [] { drawPersonaOverlayAt(12.5f, sessionNow()); });
        for (const std::uint32_t pixel : image.pixels)
            if (pixel != 0) return true;
        return false;
    };
    motionLevel = 100;
    EXPECT_TRUE(drawn());
    reducedMotion = 1;
    EXPECT_FALSE(drawn());
    reducedMotion = 0;
    screenState = ScreenState::Settings;
    EXPECT_FALSE(drawn());
    screenState = ScreenState::Game;
    motionLevel = 0;
    EXPECT_FALSE(drawn());
    // A frame of the whole screen with the overlay, for looking at.
    motionLevel = 180;
    renderTo("persona_overlay", "chess-180");
    motionLevel = 0;
}
} // namespace
