// The persona orb: its lamp state and the game-state intensity, the four sprites (a texture with
// the mechanical dial painted into it, made on first use) and the energy arcs of the overlay.
// UI thread only, except the texture thread of orb_textures.h.
#pragma once

#include <array>
#include <cstdint>

#include "screens/game/orb_textures.h"

// The textures waiting to become sprites, and the sprites; a sprite takes its texture's place.
extern OrbTextureSet orbTextures;
extern OrbTextureSet orbSprites;

// 0 running, 1 won by a side that is not the persona's (or any win outside PlayPersona), 2 the
// persona won, 3 drawn.
std::int32_t orbLampState();
// 0.98 decided, 0.82 in check, 0.67 when the mover is short of time, else 0.14.
float orbLampIntensity();
// The dial colour of a lamp state.
std::uint32_t orbStateColour(std::int32_t lamp);

void buildOrbRingSprite(std::int32_t index);
// The sprite (built first when missing) scaled into the square of the size centred on (cx, cy).
void drawOrb(float cx, float cy, float size, std::int32_t index);
// One wavering arc of slot k (0..2) around the canvas origin at time t seconds.
void drawEnergyArc(float t, int k, float amplitude, std::uint32_t colour);
