#include "shell/draw/background_art.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/draw/colour.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/shared_rows.h"
#include "shell/draw/toolkit_maths.h"

namespace {
struct CutOut {
    int left, top, right, bottom; // inclusive
};

// The board and the three panels; the header band is y <= 60.
constexpr CutOut cutOuts[] = {
    {307, 109, 923, 721},
    {967, 84, 1223, 777},
    {27, 84, 267, 331},
    {33, 352, 263, 519},
};

bool inCutOut(int x, int y)
{
    if (y <= 60) return true;
    for (const CutOut& c : cutOuts)
        if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return true;
    return false;
}

constexpr std::uint32_t cellBase = 796630079u;

struct Cells {
    float nearest = 20.0f; // squared distances
    float second = 20.0f;
    float value = 0.0f;    // the nearest cell's own value
    float shade = 0.0f;    // light falling across the nearest cell
};

// Nearest and second-nearest feature points of the 3 x 3 cells around (u, v).
Cells nearestCells(float u, float v)
{
    Cells cells;
    const auto cu = static_cast<std::int32_t>(std::floor(u));
    const auto cv = static_cast<std::int32_t>(std::floor(v));
    for (std::int32_t i = cu - 1; i <= cu + 1; ++i) {
        for (std::int32_t j = cv - 1; j <= cv + 1; ++j) {
            const std::uint32_t s =
                cellBase - 1122576759u * static_cast<std::uint32_t>(i) - 217274147u * static_cast<std::uint32_t>(j);
            const float px = static_cast<float>(i) + 0.08f + 0.84f * hashMix01(s - cellBase);
            const float py = static_cast<float>(j) + 0.08f + 0.84f * hashMix01(s + 1857805682u);
            const float dx = u - px;
            const float dy = v - py;
            const float d = dx * dx + dy * dy;
            if (d < cells.nearest) {
                cells.second = cells.nearest;
                cells.nearest = d;
                cells.value = hashMix01(s + 217274147u);
                cells.shade = (dx - dy) * 0.5f + 0.5f;
            } else if (d < cells.second) {
                cells.second = d;
            }
        }
    }
    return cells;
}
} // namespace

std::uint32_t backgroundPixel(int x, int y, bool withCutOuts)
{
    if (withCutOuts && inCutOut(x, y)) return backgroundPlainColour;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // The pattern runs along slanted axes so the cracks do not line up with the window.
    const float along = fx + 0.25f * fy;
    const float across = fy - 0.11f * fx;
    const float n1 = fractalNoise2(0.014f * along, 0.014f * across);
    const float n2 = fractalNoise2(0.027f * across, 0.022f * along);
    const float u = 0.48f * n1 + 0.012f * along + 0.08f * n2;
    const float v = 0.14f * n1 + 0.012f * across + 0.34f * n2;
    const Cells cells = nearestCells(u, v);
    const float seam = std::fabs(std::sqrt(cells.nearest) - std::sqrt(cells.second));

    const float grain = hash01(91u * static_cast<std::uint32_t>(x) + 9377u * static_cast<std::uint32_t>(y));
    float t = 6.0f * (n1 - 0.5f) + 5.0f * grain + 17.0f * (n2 - 0.5f) + 9.0f * cells.shade + 15.0f * cells.value + 3.0f;
    if (seam < 0.052f)
        t = t / 2.0f; // dark seam core
    else if (seam < 0.062f)
        t = t + 20.0f * cells.shade; // lit seam edge
    const std::uint32_t stone = rgbPack(0.79f * t, 0.9f * t, t + 1.0f);

    const float d = seam / (0.017f * n1 * n1 + 0.014f * n2 + 0.006f);
    const float glow = 0.87f / (1.0f + d * d) + 0.5f / (1.0f + 0.54f * d) + 0.22f / (1.0f + 0.085f * d);
    const float lowWarmth = 0.42f * smoothstep((fy - 580.0f) / 230.0f) +
                            0.33f * std::min(1.0f, std::fabs(fx - 610.0f) / 665.0f) +
                            0.27f * std::cos(0.011f * fx + 0.018f * fy) + 0.73f;
    const float intensity = std::max(0.0f, (0.28f * grain + 0.86f) * glow * (0.46f * smoothstep(fy / 790.0f) + 0.58f) *
                                               (n2 + 0.41f) * lowWarmth);
    return addColours(paletteRamp(intensity, 0), stone);
}

void renderWindowBackground()
{
    platform::PixelImage image = platform::makePixelImage(backgroundWidth, backgroundHeight);
    // Start-up waits for the backdrop, so a few threads share its rows.
    forEachRowShared(backgroundHeight, [&image](int y) {
        std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * backgroundWidth;
        for (int x = 0; x < backgroundWidth; ++x) row[x] = 0xFF000000u | backgroundPixel(x, y, true);
    });
    windowBackground = std::move(image);
}

void drawWindowBackground()
{
    if (windowBackground.pixels.empty()) renderWindowBackground();
    drawImageScaledCached(windowBackground, 0, 0, backgroundWidth, backgroundHeight);
}
