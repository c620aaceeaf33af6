// The travelling warm light on the backdrop's seams, added straight into the shown pixels.
#pragma once

#include <cstdint>

#include "core/game_types.h"
#include "shell/draw/draw_state.h"

// Collection stops for good once the list holds more than this many points.
constexpr std::size_t glowPointLimit = 350000;

// The game's mood sets how bright the seams glow.
enum class GlowMood { Calm, LowTime, Check, Decided };

// The glow runs on the game screen without an overlay page or text entry, with motion
// at level 51 or above and not reduced.
bool backdropGlowRuns(int screenState, bool textEntryOpen, int motionLevel, bool reducedMotion);
float glowBrightness(GlowMood mood);

// Fills glowPoints with the seam pixels of a composed frame that no panel or board covers.
void collectGlowPoints(const std::uint32_t* pixels, int width, int height, float offsetX, float offsetY,
                       float scale);
// Adds this moment's glow to every glow point inside the pixelCount pixels. pulseKind is the board
// pulse's kind and pulseTick when it started; now is the tick clock in milliseconds.
void applyBackdropGlow(std::uint32_t* pixels, std::size_t pixelCount, GlowMood mood, BoardEffectKind pulseKind,
                       std::uint64_t pulseTick, std::uint64_t now);
