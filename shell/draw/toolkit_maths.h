// Easing, interpolation, a deterministic hash and value noise for the procedural art.
// Pure functions: safe on any thread, no allocation.
#pragma once

#include <cstdint>

// Not-a-number becomes 0.
float clamp01(float t);
float smoothstep(float t);
float lerp(float a, float b, float t); // t not clamped
float square(float t);

// 0..1 from an integer; 0 maps to 0.
float hash01(std::uint32_t n);
// hash01 without its first multiplication; the cellular pattern and board grain use it.
float hashMix01(std::uint32_t u);

// Smooth noise in 0..1 with lattice values hash01(i + 7877 j) at integer points.
float valueNoise(float x, float y);
// Four octaves of valueNoise; stays in 0..1.
float fractalNoise2(float x, float y);

// Board effects and animations run only when motion is on and not reduced.
bool effectsEnabled(int motionLevel, bool reducedMotion);
