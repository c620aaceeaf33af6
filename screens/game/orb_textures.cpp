#include "screens/game/orb_textures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/draw/colour.h"
#include "shell/draw/shared_rows.h"
#include "shell/draw/start_up_job.h"
#include "shell/draw/toolkit_maths.h"

namespace {
constexpr float outerRadius = 1.72f;
constexpr int centre = orbTextureSize / 2;

std::uint32_t opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

float lorentz(float k, float d)
{
    return 1.0f / (1.0f + (k * d) * (k * d));
}

std::uint32_t scaleChannels(std::uint32_t c, float red, float green)
{
    const auto r = static_cast<std::uint32_t>(std::min(255.0f, static_cast<float>((c >> 16) & 0xFF) * red));
    const auto g = static_cast<std::uint32_t>(std::min(255.0f, static_cast<float>((c >> 8) & 0xFF) * green));
    return (r << 16) | (g << 8) | (c & 0xFF);
}

// The thread and what it leaves; touched by the UI thread only before start and after join. The
// job comes last so that it is joined before the result goes.
struct OrbJob {
    OrbTextureSet result;
    StartUpJob job;
};
OrbJob orbJob;
} // namespace

OrbPixelFeatures orbPixelFeatures(int x, int y)
{
    OrbPixelFeatures f;
    const float u = static_cast<float>(x - centre) / 155.0f;
    const float v = static_cast<float>(y - centre) / 155.0f;
    const float r = std::max(0.0001f, std::sqrt(u * u + v * v));
    f.u = u;
    f.r = r;
    if (r > outerRadius) return f;
    const float theta = std::atan2(v, u);
    const float ux = u / r;
    const float uy = v / r;
    const std::uint32_t seed = static_cast<std::uint32_t>(x) * 0x9E3779B1u - static_cast<std::uint32_t>(y) * 610826753u;
    const float g = hashMix01(seed);
    const float n1 = fractalNoise2(6 * u + 11, 6 * v);
    const float n2 = fractalNoise2(7 * ux + n1, 7 * uy + n1);
    const float n3 = fractalNoise2(14 * u + 3 * n1, 14 * v + 3 * n1);
    const float s1 = valueNoise(64 * ux + 6 * n3, 64 * uy + 6 * n3);
    const float p = s1 * s1 * s1 * (n2 + 0.3f);
    const float s2 = valueNoise(21 * ux + n3, 21 * uy + n3);
    const float s3 = valueNoise(14 * u, 14 * v);
    const float a = smoothstep(6 * (r - 0.75f));
    const float b = smoothstep(2 * (std::fabs(u) - 0.62f));
    const float rim = 0.94f + 0.055f * (0.6f * n1 + 0.4f * n3) + 0.013f * std::sin(7 * theta);
    const float d = r - rim;
    const float e1 = std::exp(-5 * std::fabs(d));
    const float e2 = std::exp(-3 * std::fabs(d));
    const float e3 = std::exp(-21 * (std::fabs(v) + 0.02f));
    const float e4 = std::exp(-square(3.7f * (r - 0.48f)));
    f.body = 0.44f * lorentz(15, d) + 0.89f * lorentz(88, d) + (1.22f * p + 0.15f) * e1 * (n2 + 0.25f + n1) +
             0.3f * e2 * n3 + a * 0.24f * lorentz(62, d - 0.81f * (n1 - 0.48f)) + 0.17f * e3 * b;
    const float lens = 4.65f * std::fabs(u) + std::pow(1.68f * std::fabs(v), 1.45f);
    float core = 1.15f * lorentz(16, lens - 1) +
                 smoothstep(6 * (lens - 0.9f)) *
                     (0.45f * lorentz(60, r - 0.53f) + e4 * (0.63f * p + 0.36f * s2 + 0.36f) * (n3 + 0.3f) +
                      0.09f * s3 + 0.4f * lorentz(70, r - 0.33f));
    if (lens < 0.93f) core *= 0.12f;
    f.core = core;
    f.grain = g;
    f.fade = smoothstep(3 * (outerRadius - r));
    f.base = rgbPack(std::min(255.0f, 4 * g + 6), std::min(255.0f, 4 * g + 9), std::min(255.0f, 6 * g + 11));
    return f;
}

std::uint32_t orbPixelColour(const OrbPixelFeatures& f, int state)
{
    if (f.r > outerRadius) return orbPanelColour;
    std::uint32_t c = addColours(paletteRamp((0.24f * f.grain + 0.83f) * f.body * f.fade, state), f.base);
    if (f.r < 0.84f) {
        const bool leftHalf = f.u < 0;
        const int ramp = state != 0 ? state : leftHalf ? 3 : 2;
        std::uint32_t c2 = paletteRamp((0.22f * f.grain + 0.98f) * f.core, ramp);
        if (state == 0 && leftHalf) c2 = scaleChannels(c2, 0.48f, 0.74f);
        const std::uint32_t ring = paletteRamp(0.63f * lorentz(65, f.r - 0.73f), state);
        c = addColours(addColours(ring, c2), c);
    }
    const float t = clamp01(f.fade);
    const auto blend = [t](std::uint32_t channel, float panel) {
        return panel + (static_cast<float>(channel) - panel) * t;
    };
    return rgbPack(blend((c >> 16) & 0xFF, 18), blend((c >> 8) & 0xFF, 22), blend(c & 0xFF, 25));
}

OrbTextureSet buildOrbTextures()
{
    OrbTextureSet set;
    for (platform::PixelImage& texture : set) {
        texture = platform::makePixelImage(orbTextureSize, orbTextureSize, opaque(orbPanelColour));
        texture.opaque = true;
    }
    // The first frame shows the orb, so a few threads share the rows.
    forEachRowShared(orbTextureSize, [&set](int y) {
        for (int x = 0; x < orbTextureSize; ++x) {
            const OrbPixelFeatures f = orbPixelFeatures(x, y);
            if (f.r > outerRadius) continue;
            const std::size_t at = static_cast<std::size_t>(y) * orbTextureSize + static_cast<std::size_t>(x);
            for (int s = 0; s < 4; ++s) set[static_cast<std::size_t>(s)].pixels[at] = opaque(orbPixelColour(f, s));
        }
    });
    return set;
}

void startOrbTextureJob()
{
    startJob(orbJob.job, [] { orbJob.result = buildOrbTextures(); });
}

OrbTextureSet joinOrbTextureJob()
{
    joinJob(orbJob.job);
    return std::exchange(orbJob.result, OrbTextureSet{});
}
