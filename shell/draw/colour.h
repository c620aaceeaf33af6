// Colour arithmetic on 0xRRGGBB numbers and the four colour ramps. Pure functions.
#pragma once

#include <cstdint>

// Each channel limited to 0..255 and truncated.
std::uint32_t rgbPack(float r, float g, float b);
// t limited to 0..1 first.
std::uint32_t lerpColour(std::uint32_t a, std::uint32_t b, float t);
// Channel sums limited to 255.
std::uint32_t addColours(std::uint32_t a, std::uint32_t b);
// Ramp 0 red to amber, 1 green to mint, 2 crimson to coral, 3 steel blue to lavender white;
// any other number is ramp 0. Black at t = 0.
std::uint32_t paletteRamp(float t, int ramp);
