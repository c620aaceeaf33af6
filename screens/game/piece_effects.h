// The piece animations of effect kinds 6 to 23: one small vector animation per kind of piece or
// event, drawn in a 72-unit grid around the slot's centre. Each frame is a pure function of the
// slot and its progress; nothing is kept between frames.
#pragma once

#include <cstdint>

#include "core/game_screen_services.h"

// One frame of the slot at progress o (0..1) on squares of size q; fades out over its last third.
void drawPieceEffect(const EffectSlot& slot, float o, float q);

// A jagged bolt from 14 units out along the angle (degrees), length units long; its shape jumps
// twelve times over the progress read through the pointer.
void drawLightningBolt(const float* progress, float angleDegrees, float length, std::uint32_t colour, std::int32_t seed);
