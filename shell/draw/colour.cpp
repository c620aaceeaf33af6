#include "shell/draw/colour.h"

#include <algorithm>

#include "shell/draw/toolkit_maths.h"

namespace {
std::uint32_t channelByte(float v)
{
    // The negated test also sends not-a-number to 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint32_t>(v);
}

float channel(std::uint32_t colour, int shift)
{
    return static_cast<float>((colour >> shift) & 0xFF);
}
} // namespace

std::uint32_t rgbPack(float r, float g, float b)
{
    return (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

std::uint32_t lerpColour(std::uint32_t a, std::uint32_t b, float t)
{
    t = clamp01(t);
    return rgbPack(channel(a, 16) + (channel(b, 16) - channel(a, 16)) * t,
                   channel(a, 8) + (channel(b, 8) - channel(a, 8)) * t,
                   channel(a, 0) + (channel(b, 0) - channel(a, 0)) * t);
}

std::uint32_t addColours(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= std::min(sum, 255u) << shift;
    }
    return result;
}

std::uint32_t paletteRamp(float t, int ramp)
{
    const float a = 191.0f * t * t + 20.0f * t;
    const float b = 28.0f * t + 220.0f * std::max(0.0f, t - 0.86f);
    switch (ramp) {
    case 1: return rgbPack(0.64f * a, 275.0f * t, 0.74f * a + 60.0f * t);
    case 2: return rgbPack(303.0f * t, 0.42f * a, 16.0f * t + b);
    case 3: return rgbPack(24.0f * t + a, 210.0f * t, 275.0f * t);
    default: return rgbPack(303.0f * t, a, b);
    }
}
