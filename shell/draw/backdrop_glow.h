// The travelling warm light on the backdrop's seams, added straight into the shown pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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
// What a glow point adds to its pixel at one moment, by phase (256) and level (16).
using GlowTable = std::array<std::uint8_t, 256 * 16>;
inline std::size_t glowEntry(const GlowPoint& point)
{
    return static_cast<std::size_t>(point.phase & 0xFF) * 16 + (point.level & 0xF);
}
// The moment the glow shows at tick now. Its wave takes eight seconds, so that between board
// pulses it steps only every glowStepMs, each value moving by about one level at most; while a
// pulse swells it the glow follows now itself.
constexpr std::uint64_t glowStepMs = 40;
std::uint64_t glowMoment(BoardEffectKind pulseKind, std::uint64_t pulseTick, std::uint64_t now);
// The table of this moment. pulseKind is the board pulse's kind and pulseTick when it started;
// now is the tick clock in milliseconds.
void glowTableAt(GlowTable& table, GlowMood mood, BoardEffectKind pulseKind, std::uint64_t pulseTick,
                 std::uint64_t now);
// A pixel with v added to its red and green and half of it to its blue, made opaque.
inline std::uint32_t glowedPixel(std::uint32_t pixel, std::uint32_t v)
{
    const std::uint32_t red = std::min(255u, ((pixel >> 16) & 0xFF) + v);
    const std::uint32_t green = std::min(255u, ((pixel >> 8) & 0xFF) + v);
    const std::uint32_t blue = std::min(255u, (pixel & 0xFF) + v / 2);
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}
// Adds this moment's glow to every glow point inside the pixelCount pixels. pulseKind is the board
// pulse's kind and pulseTick when it started; now is the tick clock in milliseconds.
void applyBackdropGlow(std::uint32_t* pixels, std::size_t pixelCount, GlowMood mood, BoardEffectKind pulseKind,
                       std::uint64_t pulseTick, std::uint64_t now);
