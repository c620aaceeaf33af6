/*
 * Plays short timed animations over the board and turns a toothed ring in the side panel. Effects
 * live in a fixed circle of slots: spawning writes the slot at effectHead and moves the head on,
 * and the detailed form then fills in the remaining fields of that newest slot. Each frame
 * drawEffectSlots turns a slot's age into a progress from 0 to 1 and passes it to the painter for
 * its kind, so the painters keep no state of their own. The ring is different: it stores its angle
 * and last tick, and must be advanced before it is drawn.
 */
#include "screens/game/board_effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "screens/game/board_markers.h"
#include "screens/game/effect_batches.h"
#include "screens/game/piece_effects.h"
#include "shell/board_seams.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas.h"
#include "shell/draw/shapes.h"
#include "shell/draw/toolkit_maths.h"
#include "shell/pending_painters.h"

// The angle and tick carried from one frame to the next by drawThinkingRing.
ThinkingRing thinkingRing;

namespace {
constexpr std::uint32_t dark = 0x050608;
constexpr std::uint32_t cream = 0xFFF3D6;
constexpr std::uint32_t red = 0xE8463A;
constexpr std::uint32_t blue = 0x3D8CFF;
constexpr std::uint32_t hotRed = 0xFF5140;
constexpr std::uint32_t amber = 0xFFB347;
constexpr std::uint32_t lime = 0xA6FF3D;
constexpr std::uint32_t mint = 0x9BEA9A;
constexpr std::uint32_t sparkYellow = 0xFFD84A;
constexpr float diagonal = 0.7071f;
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// A burst of moves never piles up long animations: running effects end this soon after a new one.
constexpr std::int64_t hurryMs = 140;
// Effects younger than this count as started together with the new one, so several effects of a
// single move do not cut each other short.
constexpr std::int64_t hurryGraceMs = 16;

// The board and 6 units around it.
constexpr float clipLeft = 304;
constexpr float clipTop = 104;
constexpr float clipSide = 622;

int alphaOf(float alpha)
{
    return static_cast<int>(alpha);
}

// Kind 2: two crossing strokes with blades riding their ends, and a widening circle.
void drawGameWon(const EffectSlot& slot, float o, float t, float q)
{
    // The strokes reach full length at progress 0.625 and then just fade.
    const float g = easeOutCubic(std::min(1.6f * o, 1.0f));
    const float l = 1.6f * q;
    // With a cell of 80, l is 128. A stroke starts about 90.5 units from the centre on both axes
    // and at full growth covers 128 on each, ending about 37.5 past the centre.
    const float length = 2 * diagonal * l * g;
    struct Stroke {
        float sx, sy, ux, uy;
        std::uint32_t colour;
    };
    const Stroke strokes[2] = {{slot.x - l * diagonal, slot.y - l * diagonal, diagonal, diagonal, red},
                               {slot.x + l * diagonal, slot.y - l * diagonal, -diagonal, diagonal, blue}};
    for (const Stroke& s : strokes) {
        const float ex = s.sx + length * s.ux;
        const float ey = s.sy + length * s.uy;
        drawLine(s.sx, s.sy, ex, ey, dark, 9, alphaOf(230 * t));
        drawLine(s.sx, s.sy, ex, ey, s.colour, 5, alphaOf(240 * t));
    }
    if (o < 0.7f) {
        const float size = 0.8f * q;
        const Stroke& one = strokes[0];
        const Stroke& two = strokes[1];
        // The glyph is anchored at its handle, so it is set back by its own size along the stroke
        // to bring the blade's tip to the stroke's end. The two phases differ by exactly 2, so the
        // markings run in step while the sparks differ.
        drawBladeGlyph(one.sx + length * one.ux - size * diagonal, one.sy + length * one.uy - size * diagonal, 45, size,
                       11 * o - 1, hotRed);
        drawBladeGlyph(two.sx + length * two.ux + size * diagonal, two.sy + length * two.uy - size * diagonal, 135, size,
                       11 * o + 1, hotRed);
    }
    strokeArc(slot.x, slot.y, q * (0.9f * o + 0.5f), 0, 360, hotRed, 6 * t + 1, alphaOf(200 * t));
}

// Kind 3: ten short strokes circling and rising.
void drawPromotionSparkle(const EffectSlot& slot, float o, float t, float q)
{
    const float r = (0.3f + 0.25f * o) * q;
    const float lift = 0.3f * o * q;
    LineBatch<5> strokes[2];
    for (int i = 0; i < 10; ++i) {
        // 0.628 is a tenth of a full turn, which spaces the ten strokes evenly; the added 9
        // radians carry them round about 1.4 times over the effect's life.
        const float a = 0.628f * static_cast<float>(i) + 9 * o;
        strokes[i % 2].add({slot.x + r * std::cos(a), slot.y + r * std::sin(a) - lift},
                           {slot.x + r * std::cos(a + 0.3f), slot.y + r * std::sin(a + 0.3f) - lift});
    }
    strokes[0].draw(cream, 2.4f, alphaOf(230 * t));
    // A slot spawned without a colour holds 0, which here means the default mint and not black.
    strokes[1].draw(slot.colour != 0 ? slot.colour : mint, 2.4f, alphaOf(230 * t));
}

// Kind 4: a closing ring of sixteen ticks.
void drawCheckTicks(const EffectSlot& slot, float o, float t, float q)
{
    // The ring closes from 0.95 to 0.55 of a cell, fast at first and slower towards the end.
    const float r = q * (0.95f - 0.4f * easeOutCubic(o));
    LineBatch<8> ticks[2];
    for (int i = 0; i < 16; ++i) {
        const float a = 0.3927f * static_cast<float>(i) + 2 * o;
        ticks[i % 2].add({slot.x + r * std::cos(a), slot.y + r * std::sin(a)},
                         {slot.x + (r - 6) * std::cos(a + 0.2f), slot.y + (r - 6) * std::sin(a + 0.2f)});
    }
    ticks[0].draw(cream, 2, alphaOf(220 * t));
    ticks[1].draw(hotRed, 2, alphaOf(220 * t));
}

// Kind 5: eighteen sparks flying out at fixed pseudo-random angles.
void drawCaptureSparks(const EffectSlot& slot, float o, float t, float q)
{
    const float r1 = (0.6f + 1.2f * o) * q;
    const float r2 = r1 + 0.5f * q * t;
    LineBatch<12> sparks[2];
    for (int i = 0; i < 18; ++i) {
        // The angle depends on the spark's index alone, so a spark keeps its direction from frame
        // to frame without being stored.
        const float theta = twoPi * hash01(31u * static_cast<std::uint32_t>(i));
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // One spark in three is amber, giving 6 amber and 12 cream; the batch size of 12 fits the
        // larger group.
        sparks[i % 3 == 0 ? 0 : 1].add({slot.x + r1 * c, slot.y + r1 * s}, {slot.x + r2 * c, slot.y + r2 * s});
    }
    sparks[0].draw(amber, 2.2f * t + 0.5f, alphaOf(170 * t));
    sparks[1].draw(cream, 2.2f * t + 0.5f, alphaOf(170 * t));
}

std::uint32_t hashIndex(float value)
{
    // The phase can be negative at the start of an effect, and converting a negative float
    // straight to an unsigned type is undefined. Going through the signed type makes it wrap
    // predictably.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(value)));
}
} // namespace

// Shortens the running effects, then overwrites the slot at the head, even if its effect is still
// playing. The return value is the next head position, not the new slot's index; use newestEffect
// to reach the slot.
std::int32_t spawnEffect(std::int32_t kind, float x, float y, float a, std::int32_t b, std::int32_t durationMs)
{
    const std::int64_t now = sessionNow();
    for (EffectSlot& slot : effectSlots) {
        if (slot.duration == 0 || slot.kind == effect::gameWon) continue;
        const std::int64_t elapsed = now - slot.start;
        if (elapsed < hurryGraceMs || elapsed >= slot.duration) continue;
        // An effect of 900 ms that is 200 ms old gets a duration of 340, so it ends in 140 ms. Its
        // progress jumps from 0.22 to 0.59, because progress is age over duration. One with 100 ms
        // left is not touched.
        if (slot.duration - elapsed > hurryMs) slot.duration = static_cast<std::int32_t>(elapsed + hurryMs);
    }
    const std::size_t index = static_cast<std::size_t>(effectHead) % effectSlotCount;
    EffectSlot& slot = effectSlots[index];
    // Clears the previous occupant's direction, colour, seed and path, which this function does
    // not set itself.
    slot = EffectSlot{};
    slot.kind = kind;
    slot.x = x;
    slot.y = y;
    slot.a = a;
    slot.b = b;
    slot.start = now;
    slot.duration = durationMs;
    effectHead = static_cast<std::int32_t>((index + 1) % effectSlotCount);
    return effectHead;
}

EffectSlot& newestEffect()
{
    // Adding the slot count before subtracting 1 keeps the unsigned index from wrapping when the
    // head is 0; the result is then the last slot.
    return effectSlots[(static_cast<std::size_t>(effectHead) + effectSlotCount - 1) % effectSlotCount];
}

std::int64_t spawnDetailedEffect(const EffectSlot& detail)
{
    spawnEffect(detail.kind, detail.x, detail.y, detail.a, detail.b, detail.duration);
    // This must directly follow the spawn, since another spawn in between would make a different
    // slot the newest.
    EffectSlot& slot = newestEffect();
    slot.dx = detail.dx;
    slot.dy = detail.dy;
    slot.colour = detail.colour;
    slot.seed = detail.seed;
    // Limits the count to the path capacity, so a painter looping up to it stays inside the
    // coordinate arrays.
    slot.count = std::clamp(detail.count, 0, static_cast<std::int32_t>(effectPathPoints));
    slot.xs = detail.xs;
    slot.ys = detail.ys;
    slot.start = sessionNow();
    return slot.start;
}

std::int32_t pieceEffectKind(const BoardEvent& event, std::uint32_t& colour)
{
    colour = lime;
    // Upper case lets both sides' pieces share one table. The unsigned cast is needed because
    // toupper is undefined for negative character values.
    const char piece = static_cast<char>(std::toupper(static_cast<unsigned char>(event.movedPiece)));
    struct Entry {
        char piece;
        std::int32_t kind;
        std::uint32_t colour;
    };
    auto pick = [&](std::initializer_list<Entry> table) {
        for (const Entry& e : table) {
            if (e.piece != piece) continue;
            colour = e.colour;
            return e.kind;
        }
        // A piece missing from the table falls back to sparks, and the colour keeps the lime set
        // at the start.
        return effect::captureSparks;
    };
    switch (event.gameKind) {
    case GameKind::Chess:
        return pick({{'P', effect::pawnFlask, 0x309E45},
                     {'N', effect::knightFlock, lime},
                     {'B', effect::ribbon, 0x9A6BFF},
                     {'R', effect::rookCharge, 0xD9C7A0},
                     {'Q', effect::queenTendrils, 0xDF3230},
                     {'K', effect::crown, 0xFFC377}});
    case GameKind::Shogi:
        if (event.movedWasPromoted) {
            if (piece == 'B') return pick({{'B', effect::bishopArc, 0x2FE07A}});
            if (piece == 'R') return pick({{'R', effect::fireRing, 0xFF7A2A}});
            // These promoted pieces move like a gold general and so share the gold's effect.
            // Without this branch they would reach the table below and get their unpromoted one.
            if (piece == 'L' || piece == 'N' || piece == 'S' || piece == 'P') {
                colour = 0xFFC377;
                return effect::seal;
            }
        }
        return pick({{'G', effect::seal, 0xFFC377},
                     {'P', effect::thrust, 0xFFF3D6},
                     {'L', effect::lanceSpear, 0x7FD0FF},
                     {'N', effect::knightFlock, lime},
                     {'S', effect::silverSlashes, 0xDFE6EE},
                     {'B', effect::ribbon, 0x9A6BFF},
                     {'R', effect::rookCharge, 0xD9C7A0},
                     {'K', effect::crown, 0xFFC377}});
    case GameKind::Checkers:
        // Tested before the king, so a king taking two or more pieces gets the chain and not the
        // crown.
        if (event.captureCount >= 2) {
            colour = mint;
            return effect::jumpChain;
        }
        if (piece == 'K') {
            colour = 0xFFC377;
            return effect::crown;
        }
        colour = event.ply % 2 != 0 ? red : blue;
        return effect::thrust;
    }
    return effect::captureSparks;
}

void drawEffectSlots(const std::array<EffectSlot, effectSlotCount>& slots, std::int64_t now, std::int32_t width)
{
    saveCanvasState();
    clipCanvasRect(clipLeft, clipTop, clipSide, clipSide);
    // Redrawn every frame and in motion: the coarser edges do not show, the time saved does.
    setCanvasFastSmoothing();
    const float q = boardCellSize(width);
    for (const EffectSlot& slot : slots) {
        if (slot.duration <= 0) continue;
        const std::int64_t elapsed = now - slot.start;
        // Finished effects stay in their slots and are merely skipped here until a later spawn
        // overwrites them. A start time ahead of the given clock is skipped too.
        if (elapsed < 0 || elapsed >= slot.duration) continue;
        const float o = static_cast<float>(elapsed) / static_cast<float>(slot.duration);
        const float t = 1 - o;
        switch (slot.kind) {
        case effect::gameWon: drawGameWon(slot, o, t, q); break;
        case effect::promotionSparkle: drawPromotionSparkle(slot, o, t, q); break;
        case effect::checkTicks: drawCheckTicks(slot, o, t, q); break;
        case effect::captureSparks: drawCaptureSparks(slot, o, t, q); break;
        default:
            // Kinds from pawnFlask upwards belong to the piece painter; a lower kind without a
            // case draws nothing.
            if (slot.kind >= effect::pawnFlask) drawPieceEffect(slot, o, q);
            break;
        }
    }
    restoreCanvasState();
}

void drawEffects()
{
    // Hiding does not pause the effects: their start times stand, so one may run out unseen and
    // will not replay later.
    if (!effectsEnabled(motionLevel, reducedMotion != 0) || screenState != ScreenState::Game || viewedNode >= 0 ||
        moveChooserOpen())
        return;
    drawEffectSlots(effectSlots, sessionNow(), boardWidth);
}

void drawBladeGlyph(float x, float y, float angleDegrees, float size, float phase, std::uint32_t colour)
{
    saveCanvasState();
    translateCanvas(x, y);
    rotateCanvas(angleDegrees);
    // From here on the glyph is drawn in its own units along the x axis, with 100 units equal to
    // size. At size 64 the tip at 102 lands about 65 canvas units from the anchor.
    scaleCanvas(size / 100, size / 100);

    drawLine(0, 0, 96, 0, colour, 16, 46);
    const CanvasPoint blade[] = {{-3, -8}, {93, -7}, {100, -3.5f}, {102, 0}, {100, 3.5f}, {93, 7}, {-3, 8}};
    fillPolygon(blade, 0xA7AFB8, dark, 2.2f);
    drawLine(6, 0, 86, 0, 0x5F6872, 2.2f, 255);
    DiscBatch<4> dots;
    for (float dotX : {16.0f, 36.0f, 56.0f, 76.0f}) dots.add({dotX, 0});
    dots.draw(1.6f, dark, 255);

    // The markings travel, top towards the tip and bottom towards the handle, as the phase grows.
    const float shift = 9 * (phase - std::floor(phase));
    PolygonBatch<4 * 12, 12> marks[2]; // in the colour, in cream
    for (int k = 0; k < 12; ++k) {
        const float u = -3 + 9 * static_cast<float>(k) + shift;
        // Twelve marks cover more than the blade's length, so the range tests here and below drop
        // those that have run off either end.
        if (u <= 92) marks[k % 2].add({{u, -7.5f}, {u + 3, -13}, {u + 7, -12}, {u + 6, -7.5f}});
        const float v = 93 - 9 * static_cast<float>(k) - shift;
        if (v >= -3) marks[1 - k % 2].add({{v, 7.5f}, {v - 3, 13}, {v - 7, 12}, {v - 6, 7.5f}});
    }
    marks[0].draw(colour, dark, 1);
    marks[1].draw(cream, dark, 1);

    const CanvasPoint handle[] = {{-52, -17}, {-8, -19}, {-1, -11}, {-1, 11}, {-8, 17}, {-46, 18}, {-56, 8}, {-56, -8}};
    fillPolygon(handle, 0x1B1F24, dark, 2.4f);
    const CanvasPoint panel[] = {{-44, -12}, {-12, -13}, {-8, -6}, {-46, -5}};
    fillPolygon(panel, colour);
    LineBatch<2> redSlants;
    redSlants.add({-40, 4}, {-36, 12});
    redSlants.add({-24, 4}, {-20, 12});
    redSlants.draw(red, 2.4f, 255);
    drawLine(-32, 4, -28, 12, blue, 2.4f, 255);
    const CanvasPoint fin[] = {{-1, -20}, {4, -20}, {3, -32}, {-3, -30}};
    fillPolygon(fin, 0x2A2F36, dark, 1.5f);

    // The guard and the pommel: two open lines of three strokes each.
    LineBatch<6> hilt;
    const CanvasPoint guard[] = {{-44, -17}, {-38, -33}, {-18, -35}, {-8, -19}};
    const CanvasPoint pommel[] = {{-56, -6}, {-80, -8}, {-82, 10}, {-56, 11}};
    for (const CanvasPoint* line : {guard, pommel}) {
        // The loop sees bare pointers without a length, so both outlines must keep four points for
        // these three strokes.
        for (int i = 0; i < 3; ++i) hilt.add(line[i], line[i + 1]);
    }
    hilt.draw(dark, 8, 255);
    hilt.draw(0x353B44, 4.6f, 255);
    fillCircle(-20, 1, 4.5f, cream, dark, 1.5f, 255);

    LineBatch<3> sparks[2]; // cream, yellow
    for (int i = 0; i < 6; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        // The truncated phase picks the random value, so the sparks flicker in steps; length and
        // angle use different factors and so change at different moments.
        const float length = 8 + 16 * hash01(hashIndex(53 * phase) + n);
        const float angle = (hash01(hashIndex(37 * phase) + 7 * n) - 0.5f) * 1.6f;
        sparks[i % 2].add({102, 0}, {102 + length * std::cos(angle), length * std::sin(angle)});
    }
    sparks[0].draw(cream, 1.4f, 220);
    sparks[1].draw(sparkYellow, 1.4f, 220);
    restoreCanvasState();
}

float thinkingRingBoost(BoardEffectKind pulse, std::int64_t pulseTick, std::int64_t now)
{
    if (pulse == BoardEffectKind::None) return 0;
    const float span = pulse == BoardEffectKind::GameOver ? 2400.0f : 900.0f;
    // Falls in a straight line from 1 at the pulse to 0 and stays there, so an old pulse need not
    // be cleared. An ordinary pulse 450 ms old gives 0.5.
    return std::max(0.0f, 1.0f - static_cast<float>(now - pulseTick) / span);
}

float advanceThinkingRing(ThinkingRing& ring, BoardEffectKind pulse, std::int64_t pulseTick, std::int64_t now)
{
    constexpr std::int64_t longestStepMs = 80;
    constexpr float restingSpeed = 18;     // degrees a second
    // A last tick of 0 means the ring has not run yet and must not turn by the whole clock value.
    // The 80 ms cap does the same after a pause: at resting speed a gap of several seconds turns
    // it just 1.44 degrees.
    const float dt = ring.lastTick == 0 ? 0.0f
                                        : static_cast<float>(std::clamp<std::int64_t>(now - ring.lastTick, 0, longestStepMs)) / 1000;
    ring.lastTick = now;
    const float boost = thinkingRingBoost(pulse, pulseTick, now);
    const float speedUp = pulse == BoardEffectKind::GameOver ? 520.0f : 220.0f;
    ring.angle = std::fmod(ring.angle + dt * (speedUp * boost + restingSpeed), 360.0f);
    return boost;
}

void drawThinkingRingAt(const ThinkingRing& ring, float cx, float cy, float size, float boost, std::int32_t motion)
{
    const float r = 0.425f * size;
    saveCanvasState();
    setCanvasFastSmoothing();
    strokeArc(cx, cy, r, 0, 360, 0x303339, 6, 240);
    // The batches below are sized for 36 teeth: 18 per colour and 12 highlighted edges. An even
    // count also keeps the two colours alternating where the circle closes.
    const int teeth = motion == 180 ? 36 : 24;
    const float turn = ring.angle * std::numbers::pi_v<float> / 180;
    PolygonBatch<4 * 18, 18> teethOf[2]; // blue even, red odd
    LineBatch<12> edges;
    for (int i = 0; i < teeth; ++i) {
        const float a = twoPi * static_cast<float>(i) / static_cast<float>(teeth) + turn;
        const float outer = r + (i % 3 == 0 ? 9.0f : 5.0f) + 4 * boost;
        const CanvasPoint tooth[] = {{cx + r * std::cos(a), cy + r * std::sin(a)},
                                     {cx + outer * std::cos(a + 0.155f), cy + outer * std::sin(a + 0.155f)},
                                     {cx + (r + 2) * std::cos(a + 0.11f), cy + (r + 2) * std::sin(a + 0.11f)},
                                     {cx + r * std::cos(a + 0.11f), cy + r * std::sin(a + 0.11f)}};
        teethOf[i % 2].add(tooth);
        if (i % 3 == 0) edges.add(tooth[0], tooth[1]);
    }
    teethOf[0].draw(0x448FFA, 0, 0);
    teethOf[1].draw(0xF74D32, 0, 0);
    edges.draw(0xFDFAD9, 1.25f, 255);
    strokeArc(cx, cy, r - 1, 0, 360, dark, 2.5f, 200);
    restoreCanvasState();
}

void drawThinkingRing()
{
    if (!effectsEnabled(motionLevel, reducedMotion != 0) || screenState != ScreenState::Game || !(panelOrb.size > 0))
        return;
    // The ring is not advanced while hidden, so its last tick may be old by now; the step cap
    // absorbs the gap. The returned boost also lengthens the teeth, keeping their size in step
    // with the speed.
    const float boost = advanceThinkingRing(thinkingRing, boardEffectKind, boardEffectTick, sessionNow());
    drawThinkingRingAt(thinkingRing, panelOrb.x, panelOrb.y, panelOrb.size, boost, motionLevel);
}
