#include "shell/draw/backdrop_glow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shell/draw/toolkit_maths.h"

namespace {
constexpr std::uint64_t gameOverPulseMs = 2250;
constexpr std::uint64_t otherPulseMs = 1260;
constexpr std::uint64_t wavePeriodMs = 8000;
struct Band {
    float from, to; // inclusive, canvas units
};

// Canvas rows beside the left panels where no glow is wanted.
constexpr Band leftPanelRows[] = {{76, 338}, {345, 528}, {539, 582}, {586, 629}, {633, 676}, {688, 784}};

bool coveredByChrome(float a, float l)
{
    if (a > 278 && a < 951 && l < 796) return true; // the central column
    if (a >= 952 && a <= 1238 && l >= 78 && l <= 784) return true; // beside the right panel
    if (a >= 17 && a <= 278)
        for (const Band& band : leftPanelRows)
            if (l >= band.from && l <= band.to) return true;
    return false;
}

int truncateBound(float v)
{
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483647.0f) return INT32_MAX;
    return static_cast<int>(v);
}

// Rebuilt every frame, kept here so a frame allocates nothing.
GlowTable glowTable;
} // namespace

bool backdropGlowRuns(int screenState, bool textEntryOpen, int motionLevel, bool reducedMotion)
{
    return screenState == 0 && !textEntryOpen && !reducedMotion && motionLevel >= 51;
}

float glowBrightness(GlowMood mood)
{
    switch (mood) {
    case GlowMood::Decided: return 0.972f;
    case GlowMood::Check: return 0.908f;
    case GlowMood::LowTime: return 0.848f;
    default: return 0.636f;
    }
}

void collectGlowPoints(const std::uint32_t* pixels, int width, int height, float offsetX, float offsetY,
                       float scale)
{
    glowPoints.clear();
    glowPointsReady = true;
    if (!pixels || width < 1 || height < 1 || !(scale > 0)) return;
    const int rowFrom = std::max(0, truncateBound(offsetY + 64.0f * scale));
    const int rowTo = std::min(height, truncateBound(offsetY + 810.0f * scale));
    const int columnFrom = std::max(0, truncateBound(offsetX));
    const int columnTo = std::min(width, truncateBound(offsetX + 1260.0f * scale));
    for (int row = rowFrom; row < rowTo; ++row) {
        const float l = (static_cast<float>(row) - offsetY) / scale;
        const std::uint32_t* line = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int column = columnFrom; column < columnTo; ++column) {
            const std::uint32_t p = line[column];
            const int red = static_cast<int>((p >> 16) & 0xFF);
            const int blue = static_cast<int>(p & 0xFF);
            if (red < 72 || red < blue + 50) continue;
            const float a = (static_cast<float>(column) - offsetX) / scale;
            if (coveredByChrome(a, l)) continue;
            if (glowPoints.size() > glowPointLimit) return;
            const float phase = 0.86f * l + 0.51f * std::fabs(a - 615.0f) + 14.0f * valueNoise(0.018f * a, 0.018f * l);
            GlowPoint point;
            point.pixel = static_cast<std::uint32_t>(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                                     static_cast<std::size_t>(column));
            point.phase = static_cast<std::uint16_t>(static_cast<std::uint32_t>(truncateBound(phase)) & 0xFF);
            point.level = static_cast<std::uint16_t>(std::min(15, ((red - 60) & 0xFF) / 12));
            glowPoints.push_back(point);
        }
    }
}

std::uint64_t glowMoment(BoardEffectKind pulseKind, std::uint64_t pulseTick, std::uint64_t now)
{
    if (pulseKind != BoardEffectKind::None) {
        const std::uint64_t duration = pulseKind == BoardEffectKind::GameOver ? gameOverPulseMs : otherPulseMs;
        if (now < pulseTick + duration) return now;
    }
    return now - now % glowStepMs;
}

void glowTableAt(GlowTable& table, GlowMood mood, BoardEffectKind pulseKind, std::uint64_t pulseTick,
                 std::uint64_t now)
{
    const float brightness = glowBrightness(mood);
    float p = 1.0f;
    if (pulseKind != BoardEffectKind::None) {
        const std::uint64_t duration = pulseKind == BoardEffectKind::GameOver ? gameOverPulseMs : otherPulseMs;
        const float elapsed = now >= pulseTick ? static_cast<float>(now - pulseTick) : 0.0f;
        p = clamp01(elapsed / static_cast<float>(duration));
    }
    const float swell = (1.0f - p) * smoothstep(6.0f * p) * (pulseKind == BoardEffectKind::GameOver ? 1.0f : 0.73f);
    const float clock = 2.0f * std::numbers::pi_v<float> * static_cast<float>(now % wavePeriodMs) / wavePeriodMs;
    for (int i = 0; i < 256; ++i) {
        const float f = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 256.0f;
        const float wave = 0.5f * std::sin(clock + f) + 0.5f;
        const float h = (0.9f * std::cos(f - 7.0f * p) + 1.6f) * swell + wave * wave * brightness;
        for (int k = 0; k < 16; ++k) {
            const float v = 2.3f * static_cast<float>(k) * h;
            table[static_cast<std::size_t>(i * 16 + k)] =
                static_cast<std::uint8_t>(v >= 255.0f ? 255 : v > 0.0f ? static_cast<int>(v) : 0);
        }
    }
}

void applyBackdropGlow(std::uint32_t* pixels, std::size_t pixelCount, GlowMood mood, BoardEffectKind pulseKind,
                       std::uint64_t pulseTick, std::uint64_t now)
{
    if (!pixels) return;
    glowTableAt(glowTable, mood, pulseKind, pulseTick, now);
    for (const GlowPoint& point : glowPoints) {
        if (point.pixel >= pixelCount) continue;
        pixels[point.pixel] = glowedPixel(pixels[point.pixel], glowTable[glowEntry(point)]);
    }
}
