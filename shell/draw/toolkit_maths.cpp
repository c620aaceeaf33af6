#include "shell/draw/toolkit_maths.h"

#include <cmath>

namespace {
// floor as a 32-bit lattice index; values beyond the range stick to its ends.
std::int32_t floorIndex(float v)
{
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<std::int32_t>(std::floor(v));
}

float lattice(std::int32_t i, std::int32_t j)
{
    return hash01(static_cast<std::uint32_t>(i) + 7877u * static_cast<std::uint32_t>(j));
}
} // namespace

float clamp01(float t)
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

float smoothstep(float t)
{
    const float c = clamp01(t);
    return c * c * (3.0f - 2.0f * c);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float square(float t)
{
    return t * t;
}

float hashMix01(std::uint32_t x)
{
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xFFFFu) / 65535.0f;
}

float hash01(std::uint32_t n)
{
    return hashMix01(n * 0x9E3779B1u);
}

float valueNoise(float x, float y)
{
    const std::int32_t i = floorIndex(x);
    const std::int32_t j = floorIndex(y);
    const float fx = clamp01(x - static_cast<float>(i));
    const float fy = clamp01(y - static_cast<float>(j));
    // Neighbours wrap around like the lattice hash does.
    const auto i1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
    const auto j1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u);
    const float sx = smoothstep(fx);
    const float sy = smoothstep(fy);
    const float bottom = lerp(lattice(i, j), lattice(i1, j), sx);
    const float top = lerp(lattice(i, j1), lattice(i1, j1), sx);
    return lerp(bottom, top, sy);
}

float fractalNoise2(float x, float y)
{
    // The second and fourth octaves swap their coordinates to break up axis-aligned streaks.
    return 0.55f * valueNoise(x, y) + 0.26f * valueNoise(2.14f * y + 21.0f, 2.14f * x) +
           0.13f * valueNoise(5.1f * x, 5.1f * y) + 0.06f * valueNoise(13.0f * y, 13.0f * x);
}

bool effectsEnabled(int motionLevel, bool reducedMotion)
{
    return motionLevel != 0 && !reducedMotion;
}
