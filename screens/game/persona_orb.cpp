#include "screens/game/persona_orb.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "core/live_game.h"
#include "shell/draw/canvas.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"

OrbTextureSet orbTextures;
OrbTextureSet orbSprites;

namespace {
constexpr std::array<std::uint32_t, 4> dialColours = {0xFFB347, 0x9BEA9A, 0xFF5140, 0x96D7FF};
constexpr float pi = std::numbers::pi_v<float>;

bool personaWon(GameResult result)
{
    return gameMode == GameMode::PlayPersona && static_cast<std::int32_t>(result) - 1 == aiSide;
}

bool haveTextures()
{
    for (std::size_t i = 0; i < 4; ++i)
        if (orbTextures[i].pixels.empty() && orbSprites[i].pixels.empty()) return false;
    return true;
}

void paintDial(std::uint32_t c)
{
    translateCanvas(270, 270);
    scaleCanvas(2, 2);
    for (int turn = 0; turn < 3; ++turn) {
        const float r0 = 120.0f * static_cast<float>(turn);
        strokeArc(0, 0, 107, r0 - 51, 102, 0x323539, 1, 255);
        strokeArc(0, 0, 103, r0 + 15, 41, 0x616267, 1.1f, 255);
        strokeArc(0, 0, 93, r0 - 24, 38, c, 1, 130);
    }
    for (int i = 0; i < 96; ++i) {
        const float a = 2 * pi * static_cast<float>(i) / 96;
        const bool major = i % 8 == 0;
        const float inner = major ? 99.0f : 105.0f;
        drawLine(inner * std::cos(a), inner * std::sin(a), 109 * std::cos(a), 109 * std::sin(a), major ? c : 0x56585B,
                 major ? 2.0f : 0.7f, 255);
    }
    static constexpr CanvasPoint hook[] = {{-9, -119}, {14, -113}, {9, -104}, {3, -92}, {-6, -87}, {-3, -103}};
    static constexpr CanvasPoint plate[] = {{-4, -113}, {8, -110}, {5, -103}, {-2, -104}};
    for (int k = 0; k < 6; ++k) {
        saveCanvasState();
        rotateCanvas(60.0f * static_cast<float>(k) + 30);
        fillPolygon(hook, 0x080B0D, 0x2D3437, 1);
        fillPolygon(plate, 0x42484D);
        drawLine(-3, -104, -6, -88, c, 1.2f, 255);
        restoreCanvasState();
    }
    for (const float side : {-1.0f, 1.0f}) {
        drawLine(135 * side, 0, 112 * side, 0, c, 1.3f, 255);
        fillCircle(112 * side, 0, 2, c, 0, 0, 255);
    }
}
} // namespace

std::int32_t orbLampState()
{
    switch (livePosition.result) {
    case GameResult::Running: return 0;
    case GameResult::Draw: return 3;
    default: return personaWon(livePosition.result) ? 2 : 1;
    }
}

float orbLampIntensity()
{
    if (livePosition.result != GameResult::Running) return 0.98f;
    if (livePosition.inCheck) return 0.82f;
    const std::int32_t mover = livePosition.sideToMove & 1;
    if (timeControlOn && gameMode != GameMode::Analysis && currentNode != 0 &&
        clockMs[static_cast<std::size_t>(mover)] + byoyomiMs < 10000)
        return 0.67f;
    return 0.14f;
}

std::uint32_t orbStateColour(std::int32_t lamp)
{
    return dialColours[static_cast<std::size_t>(lamp & 3)];
}

void buildOrbRingSprite(std::int32_t index)
{
    const auto i = static_cast<std::size_t>(index & 3);
    // Textures are made at start-up; a caller that never ran it (a tool, a test) gets them here.
    if (!haveTextures()) {
        OrbTextureSet made = buildOrbTextures();
        for (std::size_t s = 0; s < 4; ++s)
            if (orbSprites[s].pixels.empty()) orbTextures[s] = std::move(made[s]);
    }
    orbSprites[i] = std::exchange(orbTextures[i], platform::PixelImage{});
    paintInto(orbSprites[i], [&] { paintDial(orbStateColour(index & 3)); });
    platform::markOpaqueIfSo(orbSprites[i]);
}

void drawOrb(float cx, float cy, float size, std::int32_t index)
{
    if (!(size > 0)) return;
    const auto i = static_cast<std::size_t>(index & 3);
    if (orbSprites[i].pixels.empty()) buildOrbRingSprite(index);
    drawImageScaledCached(orbSprites[i], cx - size / 2, cy - size / 2, size, size);
}

void drawEnergyArc(float t, int k, float amplitude, std::uint32_t colour)
{
    CanvasPoint points[39];
    for (int i = 0; i <= 38; ++i) {
        const float s = static_cast<float>(i) / 38;
        const float phi = 0.94f * s + 0.47f * t + 2 * pi * static_cast<float>(k) / 3;
        const float w = std::sin(7 * phi + 1.3f * t) + 0.5f * std::sin(27 * phi - 2 * t) + 0.35f * std::sin(62 * phi + 1.8f * t);
        const float radius = ((5 * w + 12) * amplitude + 3) * std::sin(pi * s) + 76;
        points[i] = CanvasPoint{radius * std::cos(phi), radius * std::sin(phi)};
    }
    // The canvas already multiplies alphas by globalOpacity.
    strokeRoundPolyline(points, 39, colour, 3.8f, 42);
    strokeRoundPolyline(points, 39, colour, 0.85f, 170);
}

// The game panel's orb; it records the place in panelOrb itself.
void drawOrbRing(float centreX, float centreY, float size, std::int32_t lamp)
{
    drawOrb(centreX, centreY, size, lamp);
}

void startOrbTextureThread()
{
    startOrbTextureJob();
}

void joinOrbTextureThread()
{
    orbTextures = joinOrbTextureJob();
}

void releaseOrbTextures()
{
    // A start-up that failed before the join still has the thread to wait for; its own failure
    // no longer matters then.
    try {
        joinOrbTextureJob();
    } catch (const std::exception&) {
    }
    orbTextures = OrbTextureSet{};
    orbSprites = OrbTextureSet{};
}
