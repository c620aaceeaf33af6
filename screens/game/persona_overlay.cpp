#include "screens/game/persona_overlay.h"

#include <algorithm>
#include <cmath>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "platform/clock.h"
#include "screens/game/persona_orb.h"
#include "shell/draw/canvas.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/draw/toolkit_maths.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"
#include "shell/window_procedure.h"

namespace {
constexpr std::uint32_t cream = 0xFFF5DF;
constexpr std::uint32_t amber = 0xFFB347;
constexpr std::uint32_t mint = 0x9BEA9A;
constexpr std::uint32_t hotRed = 0xFF5140;
constexpr std::uint32_t orange = 0xFF5A1A;

struct Frame {
    float t = 0;
    float e = 0; // intensity
    float l = 1; // pulse progress
    float v = 0; // pulse strength
    float b = 0; // breath
    std::uint32_t c = orange;  // accent
    std::uint32_t orb = orange;
};

// The small strokes of one part of the overlay, drawn together in order (a full batch is drawn
// before the next stroke is added).
struct Strokes {
    static constexpr int capacity = 128;
    CanvasSegment items[capacity];
    int count = 0;
    void add(float x1, float y1, float x2, float y2, std::uint32_t colour, float penWidth, int alpha)
    {
        if (count == capacity) draw();
        items[count++] = CanvasSegment{x1, y1, x2, y2, colour, penWidth, alpha};
    }
    void draw()
    {
        drawSegments(items, count);
        count = 0;
    }
};

int alphaOf(float a)
{
    return static_cast<int>(std::clamp(a, 0.0f, 255.0f));
}

float wrap1(float x)
{
    return x - std::floor(x);
}

Frame frameAt(float t, std::int64_t now)
{
    Frame f;
    f.t = t;
    f.e = orbLampIntensity();
    const bool pulse = boardEffectKind != BoardEffectKind::None && boardEffectTick > 0;
    if (pulse) {
        const float duration = boardEffectKind == BoardEffectKind::GameOver ? 2400.0f : 1150.0f;
        f.l = std::clamp(static_cast<float>(now - boardEffectTick) / duration, 0.0f, 1.0f);
    }
    const float weight = boardEffectKind == BoardEffectKind::GameOver    ? 1.0f
                         : boardEffectKind == BoardEffectKind::Check     ? 0.82f
                         : boardEffectKind == BoardEffectKind::Promotion ? 0.7f
                                                                         : 0.38f;
    f.v = pulse ? smoothstep(std::min(9 * f.l, 1.0f)) * square(1 - f.l) * weight : 0.0f;
    f.b = 0.5f * std::sin(1.7f * t) + 0.5f;
    const GameResult result = livePosition.result;
    if (pulse && boardEffectKind == BoardEffectKind::Promotion && f.l < 1) f.c = mint;
    else if (result == GameResult::Draw) f.c = 0x91D1FF;
    else if (result != GameResult::Running) f.c = orbLampState() == 2 ? hotRed : mint;
    else f.c = livePosition.inCheck ? hotRed : orange;
    static constexpr std::uint32_t orbColours[4] = {orange, mint, hotRed, 0x81CCFF};
    f.orb = orbColours[panelOrb.lamp & 3];
    return f;
}

void drawRails(const Frame& f)
{
    Strokes strokes;
    for (const float d : {-1.0f, 1.0f}) {
        const float x = d < 0 ? 298.0f : 932.0f;
        for (int j = 0; j < 3; ++j) {
            const float J = wrap1(static_cast<float>(j) / 3 + 0.19f * f.t);
            const float F = d < 0 ? J : 1 - J;
            const float y = 142 + 545 * F;
            const float a = std::min(11 * std::min(F, 1 - F), 1.0f);
            strokes.add(x, y - 17, x, y + 17, f.c, 5, alphaOf(70 * a));
            strokes.add(x, y - 11, x, y + 11, amber, 2, alphaOf(223 * a));
            strokes.add(x, y - 4, x, y + 4, cream, 1.2f, alphaOf(255 * a));
        }
        if (f.v > 0 || f.e > 0.4f) {
            const float p = 290 * std::clamp(0.08f * f.b + 0.3f * f.e + 2 * f.v, 0.0f, 1.0f);
            strokes.add(x, 415 - p, x, 415 + p, f.c, 5, alphaOf(120 * f.e + 108 * f.v));
        }
        const float mx = 615 + d * 270 * wrap1(0.32f * f.t);
        for (const float y : {101.0f, 729.0f}) {
            strokes.add(mx - 23, y, mx + 23, y, f.c, 3, alphaOf(65 * f.b + 85));
            strokes.add(mx - 9, y, mx + 9, y, cream, 1.4f, 190);
        }
        if (f.v > 0.01f) strokes.add(615, 101, 615 + d * std::min(1000 * f.l, 270.0f), 101, f.c, 4, alphaOf(240 * f.v));
    }
    strokes.draw();
}

float gaze()
{
    if (currentNode <= 0 || static_cast<std::size_t>(currentNode) >= moveTree.size() || boardWidth < 2) return 0;
    const std::int32_t to = moveTree[static_cast<std::size_t>(currentNode)].move.to;
    if (to < 0 || to >= boardWidth * boardWidth) return 0;
    return 11 * (static_cast<float>(to % boardWidth) / static_cast<float>(boardWidth - 1) - 0.5f);
}

float eyeBlink(float t)
{
    return std::pow(std::max(std::cos(1.25f * t), 0.0f), 160.0f);
}

void drawEye(const Frame& f)
{
    const float h = 2 * std::sin(1.3f * f.t) + (0.35f + 0.65f * f.v) * gaze();
    const float blink = eyeBlink(f.t);
    fillCircle(h - 4, 4 * std::sin(f.t) - 18, 3.5f * (1 - 0.8f * blink), cream, 0, 0, 195);
    fillCircle(h + 1, -12, 1.4f, 0x80E4FF, 0, 0, 255);
    saveCanvasState();
    translateCanvas(h, 0);
    scaleCanvas(1 - 0.48f * blink + 0.19f * f.v, 1 - 0.14f * blink);
    const float E = 18.3f + 1.1f * f.b + 2 * f.v;
    // Each lid is a cubic Bézier; sampled, since the canvas strokes open lines only as polylines.
    for (const float side : {-1.0f, 1.0f}) {
        CanvasPoint points[17];
        for (int i = 0; i <= 16; ++i) {
            const float s = static_cast<float>(i) / 16;
            const float k = 3 * s * (1 - s);
            points[i] = CanvasPoint{side * E * k, -44 * (1 - s) * (1 - s) * (1 - s) + k * (-10 * (1 - s) + 10 * s) + 44 * s * s * s};
        }
        strokeRoundPolyline(points, 17, side < 0 ? 0x81D3FF : 0xFF7B33, 1.3f, 175);
    }
    restoreCanvasState();
}

void drawOrbOverlay(const Frame& f)
{
    const float size = panelOrb.size;
    if (!(size > 0)) return;
    saveCanvasState();
    translateCanvas(panelOrb.x, panelOrb.y);
    scaleCanvas(size / 270, size / 270);
    for (int k = 0; k < 3; ++k) {
        const float alpha = static_cast<float>(k) * 120 + std::fmod(23 * f.t + 120 * f.l, 360.0f);
        if (size > 145)
            drawEnergyArc(f.t, k, 0.34f * f.v + 0.37f * f.e + 0.33f + 0.19f * std::sin(static_cast<float>(k) + 1.8f * f.t),
                          k == 1 ? cream : f.orb);
        strokeArc(0, 0, 97, alpha, 27, f.orb, 1.7f, 190);
        strokeArc(0, 0, 97, alpha + 28, 4, cream, 2.1f, 225);
        strokeArc(0, 0, 65, -2 * alpha, 15, f.orb, 1.2f, 165);
        const float radians = alpha * 3.14159265f / 180;
        fillCircle(97 * std::cos(radians), 97 * std::sin(radians), 2, cream, 0, 0, 255);
    }
    strokeArc(0, 0, 76, 0, 360, f.orb, 2 + 3 * f.b + 7 * f.v, alphaOf(25 + 47 * f.b + 60 * f.v));
    drawEye(f);
    if (size > 120) {
        const int sparks = motionLevel == 180 ? 38 : 18;
        Strokes strokes;
        for (int j = 0; j < sparks; ++j) {
            const auto seed = static_cast<std::uint32_t>(2 * j);
            const float M = wrap1((0.13f + 0.21f * hash01(977 + seed)) * f.t + hash01(978 + seed));
            const float angle = 10 * static_cast<float>(j) + 0.37f * M + 0.5f * f.l;
            const float r = 76 + 48 * M;
            strokes.add(r * std::cos(angle), r * std::sin(angle), (r + 3) * std::cos(angle), (r + 3) * std::sin(angle),
                        j % 3 == 0 ? cream : f.orb, 1.3f, alphaOf((1 - M) * 212));
        }
        strokes.draw();
    }
    restoreCanvasState();
}

void drawGauges(const Frame& f)
{
    const int alpha = alphaOf(200 * (0.45f + 0.32f * f.b + 0.22f * f.e));
    Strokes strokes;
    for (const float sign : {-1.0f, 1.0f}) {
        const float x = sign < 0 ? 27.0f : 269.0f;
        strokes.add(x, 95, x, 184, sign < 0 ? 0x72CAFF : 0xFF714D, 2, alpha);
        const float y = 111 + 54 * (0.5f + 0.5f * std::sin(1.8f * f.t + sign));
        strokes.add(x, y - 7, x, y + 7, cream, 1.2f, 203);
    }
    strokes.draw();
}

void drawHoverUnderline(std::int64_t now)
{
    if (hoveredCommand < 0) return;
    for (const HitRegion& region : hitRegions) {
        if (region.command != hoveredCommand) continue;
        const float r = std::clamp(static_cast<float>(now - static_cast<std::int64_t>(windowPointer.hoverChangeTick)) / 160.0f,
                                   0.0f, 1.0f);
        const float sweep = r * r * (3 - 2 * r);
        const float y = region.y + region.height - 2;
        drawLine(region.x + 9, y, region.x + 9 + sweep * (region.width - 17), y, region.command == 7 ? cream : mint, 1.8f, 210);
        return;
    }
}

void drawMotes(const Frame& f)
{
    static constexpr float laneX[4] = {0, 10, 280, 1249};
    Strokes strokes;
    for (int i = 0; i < 106; ++i) {
        const auto seed = static_cast<std::uint32_t>(3001 + 4 * i);
        const float L = wrap1((0.08f + 0.17f * hash01(seed)) * f.t + hash01(seed + 1));
        const float r3 = hash01(seed + 2);
        const float m = 1 + 2 * hash01(seed + 3);
        const int lane = i % 4;
        float x = 0;
        float y = 0;
        std::uint32_t colour = f.c;
        if (lane == 0) {
            y = 809 - 17 * L;
            x = 309 + 612 * r3;
            colour = amber;
        } else {
            y = 810 - 745 * L;
            x = laneX[lane] + 7 * r3 + 8 * std::cos(1.4f * f.t + static_cast<float>(i));
        }
        strokes.add(x, y, x + 1, y + m * (1 + f.e + f.v), colour, 0.8f + 0.18f * m,
                    alphaOf((1 - L) * 205 * (0.8f + 0.2f * f.b)));
    }
    strokes.draw();
}

void drawOverlayParts(float t, std::int64_t now, bool orb, bool aroundBoard)
{
    if (reducedMotion || motionLevel == 0 || screenState != ScreenState::Game) return;
    const Frame f = frameAt(t, now);
    if (aroundBoard) drawRails(f);
    if (orb) drawOrbOverlay(f);
    if (!aroundBoard) return;
    drawGauges(f);
    drawHoverUnderline(now);
    drawMotes(f);
}

float overlaySeconds()
{
    return static_cast<float>(platform::monotonicMicros() % 600000000) / 1e6f;
}
} // namespace

void drawPersonaOverlayAt(float t, std::int64_t now)
{
    drawOverlayParts(t, now, true, true);
}

void drawPersonaOverlay(OverlayPart part)
{
    drawOverlayParts(overlaySeconds(), sessionNow(), part == OverlayPart::Orb, part == OverlayPart::AroundBoard);
}

bool personaOrbMovesFast()
{
    const Frame f = frameAt(overlaySeconds(), sessionNow());
    return f.l < 1 || eyeBlink(f.t) > 0.001f;
}
