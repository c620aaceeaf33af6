// The ring of timed board effects the move feedback starts and the game screen's top layer draws,
// the generic effect kinds (2 game won, 3 promotion sparkle, 4 check ticks, 5 capture sparks),
// the blade glyph and the toothed ring around the persona orb. Times are sessionNow milliseconds;
// drawing never changes a slot.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_screen_services.h"

namespace effect {
constexpr std::int32_t gameWon = 2;
constexpr std::int32_t promotionSparkle = 3;
constexpr std::int32_t checkTicks = 4;
constexpr std::int32_t captureSparks = 5;
constexpr std::int32_t pawnFlask = 6;
constexpr std::int32_t knightFlock = 7;
constexpr std::int32_t checkArcs = 8;
constexpr std::int32_t crowning = 9;
constexpr std::int32_t tournamentClash = 10;
constexpr std::int32_t thrust = 11;
constexpr std::int32_t seal = 12;
constexpr std::int32_t rookCharge = 13;
constexpr std::int32_t queenTendrils = 14;
constexpr std::int32_t crown = 15;
constexpr std::int32_t lanceSpear = 16;
constexpr std::int32_t silverSlashes = 17;
constexpr std::int32_t fireRing = 18;
constexpr std::int32_t bishopArc = 19;
constexpr std::int32_t jumpChain = 20;
constexpr std::int32_t dropRings = 21;
constexpr std::int32_t shogiFlip = 22;
constexpr std::int32_t ribbon = 23;
} // namespace effect

// Shortens every running effect but a game won to end 140 ms from now, then writes the next slot
// (no detail) at now; returns the new effectHead.
std::int32_t spawnEffect(std::int32_t kind, float x, float y, float a, std::int32_t b, std::int32_t durationMs);
// spawnEffect with the record's kind, place, parameters and duration, then its detail copied
// into the slot just written; returns the start stamped on it.
std::int64_t spawnDetailedEffect(const EffectSlot& slot);
// The slot spawnEffect wrote last.
EffectSlot& newestEffect();

// The piece-animation kind of the event's moving piece, and its accent colour.
std::int32_t pieceEffectKind(const BoardEvent& event, std::uint32_t& colour);

// Every running slot at now on a board of width cells per row, inside the board's clip.
void drawEffectSlots(const std::array<EffectSlot, effectSlotCount>& slots, std::int64_t now, std::int32_t width);

// The vector blade along +x, 100 units long before scaling to size; phase moves its markings
// and sparks.
void drawBladeGlyph(float x, float y, float angleDegrees, float size, float phase, std::uint32_t colour);

// The ring's spin, kept for the whole run.
struct ThinkingRing {
    float angle = 0;          // degrees, 0..360
    std::int64_t lastTick = 0; // 0 before the first frame
};
extern ThinkingRing thinkingRing;

// Boost of the spin after a board pulse: 1 at the pulse, falling to 0 over 2.4 s after a game
// over and 0.9 s after the others; 0 without a pulse.
float thinkingRingBoost(BoardEffectKind pulse, std::int64_t pulseTick, std::int64_t now);
// Turns the ring for the time since its last frame (at most 80 ms of it); returns the boost.
float advanceThinkingRing(ThinkingRing& ring, BoardEffectKind pulse, std::int64_t pulseTick, std::int64_t now);
// The ring around the orb centred at (cx, cy) of the given size, with its teeth pushed out by boost.
void drawThinkingRingAt(const ThinkingRing& ring, float cx, float cy, float size, float boost, std::int32_t motion);
