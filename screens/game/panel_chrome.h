// The drawing the two side panels share: their chamfered boxes with accent strokes, colour blends.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t panelFill = 0x121619;
inline constexpr std::uint32_t panelOutline = 0x404347;
inline constexpr std::uint32_t ruleColour = 0x394044;

// A chamfered box filled and outlined, an accent along its top from x + 12 to x + 92 and across
// both cut corners.
void drawAccentedBox(float x, float y, float w, float h, float chamfer, std::uint32_t accent);
// Each channel of base moved towards target by f (0..1).
std::uint32_t blendColour(std::uint32_t base, std::uint32_t target, float f);
