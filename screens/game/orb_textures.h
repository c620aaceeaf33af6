// The persona orb's four textures (one per lamp state): an eye of fire-like energy rendered pixel by
// pixel from noise, once, on a thread of its own at start-up. Pure arithmetic and its own images,
// so the thread shares nothing with the UI thread until it is joined.
#pragma once

#include <array>
#include <cstdint>

#include "platform/draw/pixel_image.h"

inline constexpr int orbTextureSize = 540;
inline constexpr std::uint32_t orbPanelColour = 0x121619;

using OrbTextureSet = std::array<platform::PixelImage, 4>;

// What one texture pixel is coloured from; computed once per pixel for all four states.
struct OrbPixelFeatures {
    float u = 0;     // position around the centre, 155 pixels a unit
    float r = 0;     // distance from the centre
    float grain = 0; // per-pixel grain 0..1
    float body = 0;  // corona and rim energy
    float core = 0;  // the iris and the slit pupil
    float fade = 0;  // 1 inside, 0 at the texture's corners
    std::uint32_t base = 0;
};

// The features of pixel (x, y); r > 1.72 leaves only u and r set.
OrbPixelFeatures orbPixelFeatures(int x, int y);
// 0xRRGGBB of a pixel for lamp state 0..3.
std::uint32_t orbPixelColour(const OrbPixelFeatures& features, int state);
// The four 540 x 540 opaque textures, index = lamp state.
OrbTextureSet buildOrbTextures();

// The start-up thread: start renders into a set of its own; join waits, rethrows what the thread
// failed with, and hands the set over. A thread still running at exit is joined, never detached.
void startOrbTextureJob();
OrbTextureSet joinOrbTextureJob();
