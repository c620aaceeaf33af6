/*
 * Draws one frame of a piece animation straight from an effect slot and its progress.
 * drawPieceEffect turns away foreign kinds, moves and scales the canvas to the slot's square, sets
 * the fade, packs the shared values into a Frame and hands it to the one function for that kind.
 * Those functions paint around (0, 0), and their variation comes from hashing the slot's seed, so
 * the same slot and progress give the same picture. Shapes that share a pen are gathered in
 * fixed-size batches, so element counts have to fit the batch capacities, and the order of the
 * draw calls decides what lies on top.
 */
#include "screens/game/piece_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/shell_services.h"
#include "screens/game/board_effects.h"
#include "screens/game/board_markers.h"
#include "screens/game/effect_batches.h"
#include "shell/draw/canvas.h"
#include "shell/draw/shapes.h"
#include "shell/draw/toolkit_maths.h"

namespace {
constexpr std::uint32_t cream = 0xFFF5DF;
constexpr std::uint32_t gold = 0xFFC377;
constexpr std::uint32_t dark = 0x050608;
constexpr std::uint32_t hotRed = 0xFF5140;
constexpr std::uint32_t lime = 0xA6FF3D;
constexpr std::uint32_t mint = 0x9BEA9A;
constexpr std::uint32_t boltBlue = 0x1870C0;
constexpr std::uint32_t crimsonRed = 0xDF3230;
constexpr std::uint32_t orange = 0xFF5A1A;
constexpr float pi = std::numbers::pi_v<float>;
constexpr float twoPi = 2 * pi;
// Arcs, canvas rotations and bolts take degrees here, while polar and the standard trigonometry
// take radians; angles crossing over go through this factor.
constexpr float radiansPerDegree = pi / 180;

// Point or direction for arithmetic; at() converts it for the canvas. A scale factor has to stand
// on the left, as only float times Vec is defined.
struct Vec {
    float x = 0;
    float y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(float k, Vec a) { return {k * a.x, k * a.y}; }
CanvasPoint at(Vec v) { return {v.x, v.y}; }
// Since y grows downwards in these drawings, a growing angle turns clockwise on the screen.
Vec polar(float r, float radians) { return {r * std::cos(radians), r * std::sin(radians)}; }
// The polygon turned by the angle and moved to the place.
template <std::size_t N>
void placePolygon(const CanvasPoint (&shape)[N], Vec place, float degrees, CanvasPoint (&out)[N])
{
    // Turns about the shape's own (0, 0), so the corner lists are written around their intended
    // pivot. The template ties both arrays to the same length.
    const float c = std::cos(degrees * radiansPerDegree);
    const float s = std::sin(degrees * radiansPerDegree);
    for (std::size_t i = 0; i < N; ++i)
        out[i] = {place.x + c * shape[i].x - s * shape[i].y, place.y + s * shape[i].x + c * shape[i].y};
}

// Alpha is on the 0 to 255 scale and loses its fraction on the way to the canvas.
void line(Vec a, Vec b, std::uint32_t colour, float width, float alpha)
{
    drawLine(a.x, a.y, b.x, b.y, colour, width, static_cast<int>(alpha));
}

int alphaOf(float alpha)
{
    return static_cast<int>(alpha);
}

// Callers pass products that leave 0..1, such as 3 * o or 1.6 * o - 0.25. The motions count on the
// curve resting at its end values there.
float ease(float t)
{
    return easeOutCubic(t);
}

// Uses floor rather than truncation so that a negative input wraps upwards too: -0.25 gives 0.75.
float fraction(float t)
{
    return t - std::floor(t);
}

// What every kind reads of its slot, worked out once per frame.
struct Frame {
    // Held by reference, so a Frame must not outlive the drawPieceEffect call that built it.
    const EffectSlot& slot;
    // Progress of the effect, 0 at its start and 1 at its end.
    float o = 0;
    bool rich = false; // motion level 180: more elements
    // Relative to the slot's centre and in grid units, so (1 - p) * origin travels from there to
    // the centre.
    Vec origin;        // where the piece came from
    // Has length 1 unless the origin lies less than one unit from the centre; then it is shorter,
    // down to zero.
    Vec u;             // towards the centre from the origin
    Vec across;        // u turned by 90 degrees

    std::uint32_t colour() const { return slot.colour; }
    // The rich count is the larger one and sets the capacity of the batches it fills; raise both
    // together.
    int count(int normal, int richCount) const { return rich ? richCount : normal; }
    // The variation of element i: the same for the slot on every frame, another for another seed.
    float r(int element, int salt = 0) const
    {
        // Unsigned arithmetic lets the products below wrap around; with a signed seed an overflow
        // would be undefined.
        const auto seed = static_cast<std::uint32_t>(slot.seed);
        // Separate multipliers keep element, salt and kind apart. Seed 0, kind 6, element 1 and
        // salt 2 hash the key 104729 + 1226 + 186 + 1 = 106142. Uses that should vary
        // independently need different salts, and reusing a pair repeats its value on purpose.
        return hash01(seed * 7919u + static_cast<std::uint32_t>(element) * 104729u + static_cast<std::uint32_t>(salt) * 613u +
                      static_cast<std::uint32_t>(slot.kind) * 31u + 1u);
    }
    // Converts from the move's own axes: a runs towards the centre from the origin, b sideways.
    Vec along(float a, float b) const { return a * u + b * across; }
};

// Lightning bolts of one drawing, in at most two colours, drawn together: the glow of each
// colour, the cream cores, the branches.
class Bolts {
public:
    // Sizes the batches below: each bolt puts in six glow segments, six core segments and one
    // branch. A caller may add at most this many to one object.
    static constexpr int most = 6;

    void add(float o, float angleDegrees, float length, std::uint32_t colour, std::int32_t seed)
    {
        const int c = colourSlot(colour);
        // A bolt in a third colour is left out whole, before any of its segments reaches a batch.
        if (c < 0) return;
        const float cosA = std::cos(angleDegrees * radiansPerDegree);
        const float sinA = std::sin(angleDegrees * radiansPerDegree);
        // The bolt is built lying along the x axis and each vertex is turned to its angle only
        // when stored.
        auto turned = [&](Vec v) { return CanvasPoint{cosA * v.x - sinA * v.y, sinA * v.x + cosA * v.y}; };
        // The shape jumps twelve times over the effect's life.
        const auto shape = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(12 * o)) + seed);
        // Starting 14 units out keeps the middle of the square free.
        Vec previous{14, 0};
        for (int w = 1; w <= 6; ++w) {
            // Vertices advance evenly and stray up to 9 units sideways. With length 60, vertex 3
            // lies at x = 14 + 30 = 44 and y between -9 and 9. The last vertex strays too, so the
            // bolt need not end exactly on its ray.
            const Vec next{14 + static_cast<float>(w) * length / 6, (hash01(shape + 23u * static_cast<std::uint32_t>(w)) - 0.5f) * 18};
            glow_[c].add(turned(previous), turned(next));
            core_.add(turned(previous), turned(next));
            // A single short fork leaves the third vertex, halfway along, and is turned together
            // with the bolt.
            if (w == 3) branch_[c].add(turned(next), turned(next + Vec{7, 10}));
            previous = next;
        }
    }

    void draw() const
    {
        // The wide faint glow goes first, so the thin cores of all bolts stay bright where bolts
        // cross.
        for (int c = 0; c < colourCount_; ++c) glow_[c].draw(colours_[c], 5, 85);
        core_.draw(cream, 1.4f, 230);
        for (int c = 0; c < colourCount_; ++c) branch_[c].draw(colours_[c], 1.5f, 255);
    }

private:
    // Finds the colour's index or registers it in the next free place; -1 means both places hold
    // other colours.
    int colourSlot(std::uint32_t colour)
    {
        for (int c = 0; c < colourCount_; ++c) {
            if (colours_[c] == colour) return c;
        }
        if (colourCount_ == 2) return -1;
        colours_[colourCount_] = colour;
        return colourCount_++;
    }

    LineBatch<6 * most> glow_[2];
    LineBatch<6 * most> core_;
    LineBatch<most> branch_[2];
    std::uint32_t colours_[2]{};
    // Only this many entries of colours_ are in use; draw() ignores the rest.
    int colourCount_ = 0;
};

// Kind 6: a flask thrown in an arc, then a green splash with rising bubbles.
void drawPawnFlask(const Frame& f)
{
    const float o = f.o;
    // The first 21% of the life is the flight; the splash gets the remaining 79% with its own
    // progress p.
    if (o < 0.21f) {
        const float p = o / 0.21f;
        saveCanvasState();
        // Sideways the flask moves evenly, while its fall gathers speed with p * p: from (-46,
        // -54) at p = 0 to (0, 22) at p = 1.
        translateCanvas((1 - p) * -46, (1 - p * p) * -76 + 22);
        rotateCanvas(155 * p);
        const CanvasPoint body[] = {{-5, -18}, {5, -18}, {4, -7}, {12, 5}, {7, 12}, {-7, 12}, {-12, 5}, {-4, -7}};
        fillPolygon(body, 0x15552D, cream, 2);
        const CanvasPoint liquid[] = {{-8, 0}, {8, 0}, {10, 6}, {5, 10}, {-5, 10}, {-10, 6}};
        fillPolygon(liquid, lime);
        drawLine(-6, -15, 6, -15, gold, 3, 255);
        fillCircle(-4, 3, 2, cream, 0, 0, 255);
        // The flight branch returns early, so it has to restore its own canvas state first.
        restoreCanvasState();
        return;
    }
    const float p = (o - 0.21f) / 0.79f;
    // Size of the splash: it swells to about 0.87 at p = 0.25 (1 * sqrt(0.75)), then shrinks to
    // nothing at p = 1. The max keeps rounding from putting a negative number under the root.
    const float e = ease(4 * p) * std::sqrt(std::max(0.0f, 1 - p));
    saveCanvasState();
    translateCanvas(0, 26);
    // The flatter vertical scale makes circles look like a puddle on the ground. The added 0.01
    // keeps the scale from reaching zero.
    scaleCanvas(e + 0.01f, 0.32f * e + 0.01f);
    for (int k = 0; k < 6; ++k) {
        // The phase repeats after three circles, so opposite ones, k and k + 3, move in and out
        // together.
        const float distance = 19 + 7 * std::sin(6 * p + 4 * pi * static_cast<float>(k) / 3);
        const Vec c = polar(distance, static_cast<float>(60 * k) * radiansPerDegree);
        fillCircle(c.x, c.y, 17, 0x18432A, 0x84EB56, 1.4f, 200);
    }
    fillCircle(0, 0, 28, 0x338736, 0, 0, 225);
    strokeArc(0, 0, 25, 12, 109, 0xC5FF93, 3, 220);
    restoreCanvasState();
    const int bubbles = f.count(6, 11);
    DiscBatch<11> highlights;
    LineBatch<11> spray;
    for (int i = 0; i < bubbles; ++i) {
        const float x = 64 * (f.r(i) - 0.5f) * e;
        // Each bubble climbs two and a half times during the splash, starting at its own point of
        // the climb.
        const float rise = fraction(2.5f * p + f.r(i, 2));
        const float y = 25 - (14 + 23 * f.r(i, 1)) * rise;
        // The sine makes a bubble small at both ends of its climb, which hides the jump when it
        // starts again from below.
        fillCircle(x, y, 1 + 3.4f * std::sin(3.14f * rise), 0x328450, 0xADFF72, 1.3f, 200);
        highlights.add({x - 1, y - 1});
        if (p < 0.43f) {
            const float g = p / 0.43f;
            // Streaks run from the puddle to a point on a parabola that is 25 units up at g = 0.5
            // and back at y = 23 at g = 1. Reusing f.r(i) sends each one to the same side as its
            // bubble.
            spray.add({0, 23}, {95 * (f.r(i) - 0.5f) * g, 23 - 100 * g * (1 - g)});
        }
    }
    highlights.draw(1, cream, 200);
    spray.draw(lime, 2, 150);
}

// Kind 7: a flock of dark winged creatures that emerge, fly off and vanish.
void drawKnightFlock(const Frame& f)
{
    // Seed 0 draws a regular flock: sides alternate, paths have no sideways bulge, and the
    // creatures come from the larger half of the size range.
    const bool plain = f.slot.seed == 0;
    // The double remainder stays in 0..2 for negative seeds as well: -4 gives -1, then 2, hence 7
    // creatures, or 11 when rich.
    const int creatures = (f.slot.seed % 3 + 3) % 3 + 5 + (f.rich ? 4 : 0);
    for (int i = 0; i < creatures; ++i) {
        const float p = plain ? 0.5f + 0.5f * f.r(i) : f.r(i);
        // Each creature starts 0.022 after the one before, and larger ones go through their flight
        // faster.
        const float t = 1.25f * (0.8f + 0.6f * p) * (f.o - 0.022f * static_cast<float>(i));
        // Outside this range the sine in the scale below would be zero or negative, which would
        // collapse or mirror the creature.
        if (!(t > 0 && t < 1)) continue;
        const float side = plain ? (i % 2 == 0 ? 1.0f : -1.0f) : (f.r(i, 1) <= 0.5f ? 1.0f : -1.0f);
        const float bulge = plain ? 0.0f : t * (1 - t) * 70 * (f.r(i, 2) - 0.5f);
        const float fi = static_cast<float>(i);
        saveCanvasState();
        translateCanvas(bulge + t * side * (17 + 95 * f.r(i, 3)),
                        12 - t * (40 + 85 * f.r(i, 4)) + 11 * std::sin(t * (6 + 3 * p) + fi));
        rotateCanvas(side * (20 * t - 8));
        const float scale = (0.35f + 0.85f * p) * std::sin(pi * t);
        scaleCanvas(scale, scale);
        // The beat moves only the outer wing corner, and larger creatures beat wider and faster.
        const float flap = (6 + 5 * p) * std::sin(t * (17 + 9 * p) + 1.4f * fi);
        const bool light = p > 0.45f;
        const std::uint32_t fill = light ? 0x131321 : 0x0B0B12;
        const std::uint32_t edge = light ? 0x7379AE : 0x3B3F60;
        // One wing outline is drawn twice, the second time with its x values negated.
        for (float mirror : {1.0f, -1.0f}) {
            const CanvasPoint wing[] = {{0, 0},
                                        {mirror * -6, -5},
                                        {mirror * -16, -6 - flap},
                                        {mirror * -12, -1},
                                        {mirror * -10, 5},
                                        {mirror * -6, 3},
                                        {mirror * -4, 7},
                                        {0, 4}};
            fillPolygon(wing, fill, edge, 1);
        }
        const CanvasPoint body[] = {{-3, -6}, {0, -3}, {3, -6}, {2, 5}, {0, 9}, {-2, 5}};
        fillPolygon(body, dark);
        fillCircle(0, -1, 1.25f, mint, 0, 0, 255);
        restoreCanvasState();
    }
}

// Kind 8: three closing arcs, each with a bolt.
void drawCheckArcs(const Frame& f)
{
    const float o = f.o;
    // The ring closes from radius 49 to 30.
    const float radius = 49 - 19 * ease(o);
    const std::uint32_t colours[3] = {cream, hotRed, hotRed};
    Bolts bolts;
    for (int k = 0; k < 3; ++k) {
        const float start = 68 * o + 120 * static_cast<float>(k);
        strokeArc(0, 0, radius, start, 77, colours[k], 2.3f, 200);
        // Each bolt stays 20 degrees into its arc as both turn, and shortens to nothing by the
        // end. The seed 37 * k gives the three different shapes.
        bolts.add(o, start + 20, 35 * (1 - o), boltBlue, 37 * k);
    }
    bolts.draw();
}

// Kind 9: dark spikes rising on both sides, and sparks on parabolas.
void drawCrowning(const Frame& f)
{
    const float o = f.o;
    // The spikes start together at the centre and reach their columns a third of the way in.
    const float spread = ease(3 * o);
    const float columns[6] = {-24, -43, -62, 24, 43, 62};
    PolygonBatch<18, 6> spikes;
    LineBatch<6> veins;
    for (int j = 0; j < 6; ++j) {
        const float c = columns[j] * spread;
        const float out = columns[j] < 0 ? -1.0f : 1.0f;
        // The sine lets a spike rise until o = 0.5 and sink again, with a peak height between 28
        // and 53.
        const float height = (28 + 25 * f.r(j)) * std::sin(pi * o);
        spikes.add({{c - 14, 30}, {c + out * 7, 24 - height}, {c + 14, 30}});
        veins.add({c, 29}, {c + out * 6, 30 - 0.68f * height});
    }
    spikes.draw(0x251E27, 0x923322, 1.6f);
    veins.draw(orange, 2.3f, 255);
    const int sparks = f.count(8, 16);
    LineBatch<16> streaks;
    DiscBatch<16> heads;
    for (int i = 0; i < sparks; ++i) {
        const float reach = 196 * (f.r(i, 1) - 0.5f);
        const float height = 70 + 95 * f.r(i, 2);
        // Since 4 * t * (1 - t) is 1 at t = 0.5, height is the true peak: a spark with height 100
        // goes from y = 25 up to -75 and back to 25.
        auto place = [&](float t) { return Vec{reach * t, 25 - 4 * height * t * (1 - t)}; };
        // The tail is where the spark was 0.06 earlier, held at the launch point while that time
        // would be negative.
        const Vec tail = place(std::max(o - 0.06f, 0.0f));
        const Vec head = place(o);
        streaks.add(at(tail), at(head));
        heads.add(at(head));
    }
    // One batch is drawn twice, a narrow bright pen over a wide dim one, for a glowing streak.
    streaks.draw(orange, 4, 165);
    streaks.draw(gold, 1.5f, 255);
    heads.draw(2, cream, 255);
}

// Kind 10: two blades rush in and clash; bolts, and for a final gold arcs.
void drawTournamentClash(const Frame& f)
{
    const float o = f.o;
    const bool final = f.slot.a > 1;
    // The blades close in from 184 to 82 by o = 0.25, hold until 0.58, then part again to about
    // 149.
    const float x = 184 - 102 * ease(4 * o) + 160 * std::max(o - 0.58f, 0.0f);
    drawBladeGlyph(-x, -24, 17, 88, 10 * o, crimsonRed);
    drawBladeGlyph(x, 24, 197, 88, 10 * o, boltBlue);
    if (o > 0.2f && o < 0.7f) {
        Bolts bolts;
        // A final fills Bolts exactly, with six bolts all round. Otherwise three cover one side,
        // at 20, 80 and 140 degrees.
        for (int i = 0; i < (final ? 6 : 3); ++i) {
            // The lengths, 35 to 80, hash the index alone, so they are the same for each clash.
            // Mint and gold use up both colour places.
            bolts.add(o, 20 + 60 * static_cast<float>(i), 35 + 45 * hash01(31u * static_cast<std::uint32_t>(i)),
                      i % 2 == 0 ? mint : gold, i + 62);
        }
        bolts.draw();
    }
    if (final) {
        for (int k = 0; k < 3; ++k)
            strokeArc(0, 0, 26 + 105 * ease(o), 100 * o + 120 * static_cast<float>(k), 78, gold, 2.5f, 180);
    }
}

// Kind 11: a spearhead thrust along the move, and particles towards where it came from.
void drawThrust(const Frame& f)
{
    const float o = f.o;
    const Vec base = f.along(-46, 0);
    // Measured from the base, the tip runs 62 units out, which is 16 past the centre, and draws
    // back by nearly 20 after o = 0.45.
    const Vec tip = base + (62 * ease(2.6f * o) - 36 * std::max(o - 0.45f, 0.0f)) * f.u;
    const CanvasPoint head[] = {at(base + 4 * f.across), at(tip), at(base - 4 * f.across)};
    fillPolygon(head, f.colour(), dark, 1.2f);
    line(base, tip, cream, 1.2f, 200);
    const float back = std::atan2(-f.u.y, -f.u.x);
    const int particles = f.count(6, 9);
    for (int i = 0; i < particles; ++i) {
        // Particles fan out within 0.95 radians on either side of the way back to the origin.
        const Vec p = polar((10 + 40 * f.r(i, 1)) * ease(o), back + 1.9f * (f.r(i) - 0.5f));
        fillCircle(p.x, p.y, 1.6f + 1.2f * (1 - o), i % 2 == 0 ? f.colour() : gold, 0, 0, 255);
    }
}

void strokeTriangle(float radius, float turnDegrees, std::uint32_t colour)
{
    CanvasPoint corners[4];
    for (int k = 0; k < 4; ++k) {
        // Index 3 wraps to corner 0, which closes the outline. The -90 puts the first corner at
        // the top when the turn is 0.
        const Vec c = polar(radius, (turnDegrees + 120 * static_cast<float>(k % 3) - 90) * radiansPerDegree);
        corners[k] = at(c);
    }
    strokePolyline(corners, 4, colour, 1.8f, 210);
}

// Kind 12: a seal of two counter-turning arcs around a six-pointed star, then four rays.
void drawSeal(const Frame& f)
{
    const float o = f.o;
    // Comparing with 0 rather than 1 also catches odd negative seeds, whose remainder is -1.
    const float turn = f.slot.seed % 2 != 0 ? -1.0f : 1.0f;
    const float grow = ease(2 * o);
    strokeArc(0, 0, 34, 120 * o * turn, 360 * grow, f.colour(), 2.4f, 220);
    strokeArc(0, 0, 24, -120 * o * turn, 360 * grow, cream, 1.4f, 200);
    const float starTurn = 60 * o * turn;
    strokeTriangle(24 * grow, starTurn, f.colour());
    // Half a turn from the first triangle, which makes the six points of the star.
    strokeTriangle(24 * grow, starTurn + 180, f.colour());
    if (o > 0.25f) {
        const float reach = ease(1.6f * (o - 0.25f));
        for (float degrees : {45.0f, 135.0f, 225.0f, 315.0f}) {
            const float a = degrees * radiansPerDegree;
            // Rays start on the outer arc and thin out from 2.6 to 0.4 as they lengthen.
            line(polar(34, a), polar(34 + 40 * reach, a), f.colour(), 0.4f + 2.2f * (1 - reach), 200);
        }
    }
}

// The glowing colour of a crack as it cools.
std::uint32_t crackColour(float w)
{
    // Thresholds are on the progress since the impact: in drawRookCharge, 0.4 and 0.7 fall at o =
    // 0.568 and 0.784.
    if (w < 0.4f) return 0xFFD27A;
    if (w < 0.7f) return orange;
    return 0x8A1A12;
}

// Kind 13: a charge from the origin, an impact square, chips, cracks, debris and dust.
void drawRookCharge(const Frame& f)
{
    const float o = f.o;
    const Vec head = (1 - ease(3 * o)) * f.origin;
    // The tail follows at an even pace and arrives at o = 0.625, while the head is there at a
    // third, so the streak shrinks into the centre.
    const Vec tail = (1 - std::min(1.6f * o, 1.0f)) * f.origin;
    line(tail, head, dark, 14, 160);
    line(tail, head, f.colour(), 8, 200);
    line(tail, head, cream, 2, 220);
    // The burst starts when the charge has covered about 98% of its way, so it seems to be caused
    // by the hit.
    if (o > 0.25f) {
        const float z = ease(1.4f * (o - 0.25f));
        const float half = 30 + 26 * z;
        strokeRect(-half, -half, 2 * half, 2 * half, f.colour(), 0.5f + 3 * (1 - z), alphaOf(220 * (1 - z)));
        const int chips = f.count(7, 10);
        // Room for ten triangles: 30 corners in 10 polygons, the rich count.
        PolygonBatch<30, 10> stones;
        for (int i = 0; i < chips; ++i) {
            const Vec p = polar(z * (18 + 50 * f.r(i, 1)), twoPi * f.r(i));
            stones.add({at(p), {p.x + 5, p.y - 3}, {p.x + 1, p.y + 5}});
        }
        stones.draw(0x4A4038, f.colour(), 1);
    }
    // Everything below belongs to the aftermath and runs on its own progress w.
    if (o <= 0.28f) return;
    const float w = (o - 0.28f) / 0.72f;
    const int cracks = f.count(5, 7);
    const float reach = std::min(1.0f, 0.3f + 3 * w);
    // Segment j of every crack has the same pens: drawn together.
    LineBatch<7> segments[4];
    for (int i = 0; i < cracks; ++i) {
        // Cracks use salts 10 to 14, debris 20 and 21, dust 30, so their variations stay
        // independent of the chips and of each other.
        const float angle = twoPi * f.r(i, 10);
        Vec previous;
        for (int j = 1; j <= 4; ++j) {
            // Joints sit at 11, 22, 33 and 44 units at full reach, each swung up to 0.35 radians
            // about the crack's angle on its own, which makes the line jagged.
            const Vec point = polar(11 * static_cast<float>(j) * reach, angle + 0.7f * (f.r(i, 10 + j) - 0.5f));
            segments[j - 1].add(at(previous), at(point));
            previous = point;
        }
    }
    for (int j = 1; j <= 4; ++j) {
        const float fj = static_cast<float>(j);
        // The dark pen is wider than the hot one drawn over it and leaves a charred rim. Both get
        // thinner towards the crack's outer end.
        segments[j - 1].draw(0x120806, 4.5f - 0.6f * fj, 200);
        segments[j - 1].draw(crackColour(w), 2.2f - 0.3f * fj, alphaOf(230 * (1 - w) + 25));
    }
    const int debris = f.count(6, 9);
    const float flight = 0.9f * w;
    static constexpr CanvasPoint quad[] = {{-3, -2}, {3, -3}, {2, 3}, {-2, 2}};
    PolygonBatch<36, 9> pieces;
    for (int j = 0; j < debris; ++j) {
        const float a = twoPi * f.r(j, 20);
        const float d = 40 + 40 * f.r(j, 21);
        // Debris is thrown outwards and up, and the squared term acts as gravity: the shared part,
        // -30 * flight + 70 * flight * flight, turns downwards at flight = 0.21.
        const Vec place{flight * d * std::cos(a), flight * (0.6f * d * std::sin(a) - 30) + 70 * flight * flight};
        CanvasPoint turned[4];
        placePolygon(quad, place, (j % 2 == 1 ? 300.0f : -300.0f) * w, turned);
        pieces.add(turned);
    }
    pieces.draw(0x2A2220, w < 0.5f ? 0xFFB347 : 0x5A4A40, 1);
    for (int k = 0; k < 4; ++k) {
        // Puffs start 0.12 apart, and one that has not started yet is skipped.
        const float l = clamp01(1.3f * w - 0.12f * static_cast<float>(k));
        if (l <= 0) continue;
        fillCircle(30 * (f.r(k, 30) - 0.5f), -8 - 34 * l, 7 + 14 * l, 0x3A3534, 0, 0, alphaOf(110 * (1 - l)));
    }
}

// Kind 14: dark tendrils closing in, a dark bloom with red eyes, and bolts.
void drawQueenTendrils(const Frame& f)
{
    const float o = f.o;
    const int tendrils = f.count(7, 9);
    // Falls from 1 to 0 by about o = 0.56 and draws the tendrils in.
    const float mu = 1 - ease(1.8f * o);
    LineBatch<9 * 5> segments;
    for (int i = 0; i < tendrils; ++i) {
        const float angle = twoPi * static_cast<float>(i) / static_cast<float>(tendrils) + 0.6f * f.r(i);
        const Vec radial = polar(1, angle);
        const Vec side{-radial.y, radial.x};
        Vec previous;
        for (int j = 0; j < 6; ++j) {
            const float fj = static_cast<float>(j);
            // The outer end stays at 110 while the inner one moves in: for j = 5 the radius is 12
            // + 80 * mu, from 92 down to 12.
            const float radius = 110 - fj * (98 - 80 * mu) / 5;
            // The sine shifts each joint sideways, out of step with its neighbours, so the tendril
            // writhes.
            const Vec point = radius * radial + 8 * std::sin(9 * o + 1.7f * fj + static_cast<float>(i)) * side;
            if (j > 0) segments.add(at(previous), at(point));
            previous = point;
        }
    }
    segments.draw(0x1A0F24, 6, 170);
    segments.draw(f.colour(), 2, 190);
    if (o > 0.5f) {
        const float k = 2 * (o - 0.5f);
        fillCircle(0, 0, 10 + 30 * k, 0x12091C, 0, 0, alphaOf(200 * (1 - k)));
        strokeArc(0, 0, 14 + 36 * k, 0, 360, f.colour(), 0.3f + 2.5f * (1 - k), 200);
        fillCircle(-6, -2, 2, crimsonRed, 0, 0, 255);
        fillCircle(6, -2, 2, crimsonRed, 0, 0, 255);
    }
    if (o > 0.18f && o < 0.82f) {
        Bolts bolts;
        // Odd seeds get three bolts and even ones two, all in one colour and well within the
        // capacity of Bolts.
        for (int i = 0; i < (f.slot.seed % 2 == 0 ? 2 : 3); ++i)
            bolts.add(o, static_cast<float>(40 * f.slot.seed + 137 * i) + 60 * o, 26 + 22 * (1 - o), boltBlue, f.slot.seed + 11 * i);
        bolts.draw();
    }
}

// Kind 15: two widening rings, eight spikes and a crown.
void drawCrown(const Frame& f)
{
    const float o = f.o;
    const float e1 = ease(1.6f * o);
    // Same growth as the first ring, about 0.16 of the life later.
    const float e2 = ease(1.6f * o - 0.25f);
    strokeArc(0, 0, 20 + 60 * e1, 0, 360, gold, 0.5f + 4 * (1 - e1), alphaOf(220 * (1 - e1)));
    strokeArc(0, 0, 20 + 60 * e2, 0, 360, cream, 0.5f + 4 * (1 - e2), alphaOf(220 * (1 - e2)));
    const float r = 16 + 54 * ease(o);
    PolygonBatch<24, 8> spikes;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * pi / 4 + 0.3f;
        // A narrow triangle pointing outwards, its base 10 units inside the tip and 0.12 radians
        // wide to each side.
        spikes.add({at(polar(r, a)), at(polar(r - 10, a - 0.12f)), at(polar(r - 10, a + 0.12f))});
    }
    spikes.draw(gold, dark, 1);
    if (o < 0.6f) {
        const CanvasPoint crown[] = {{-14, 8}, {-14, -6}, {-7, 2}, {0, -10}, {7, 2}, {14, -6}, {14, 8}};
        fillPolygon(crown, gold, dark, 1.5f);
    }
}

// Kind 16: a spear flying from the origin to the centre with speed lines, then its wake.
void drawLanceSpear(const Frame& f)
{
    const float o = f.o;
    const Vec tip = (1 - ease(3 * o)) * f.origin;
    const float pens[4] = {3, 2.4f, 1.8f, 1.2f};
    const float alphas[4] = {200, 160, 120, 80};
    for (int k = 0; k < 4; ++k) {
        const float fk = static_cast<float>(k);
        // Four overlapping strokes of 30 units, each set 14 further back, thinner and fainter, so
        // the trail fades behind the tip.
        line(tip - (30 + 14 * fk) * f.u, tip - 14 * fk * f.u, f.colour(), pens[k], alphas[k]);
    }
    const CanvasPoint head[] = {at(tip + 12 * f.u), at(tip + 6 * f.across), at(tip - 6 * f.across)};
    fillPolygon(head, cream, f.colour(), 1.2f);
    if (o > 0.3f) {
        const float w = (o - 0.3f) / 0.7f;
        const Vec front = 10 * f.u;
        // The wake opens as a V from the centre, each arm ending 10 units ahead and up to 40 to
        // its side.
        for (float side : {1.0f, -1.0f})
            line({}, front + side * 40 * w * f.across, f.colour(), 0.3f + 2 * (1 - w), 180);
    }
}

// Kind 17: two or three sword slashes with sparks flying off them.
void drawSilverSlashes(const Frame& f)
{
    const float o = f.o;
    const int slashes = f.slot.seed % 2 != 0 ? 3 : 2;
    const std::uint32_t sparkColours[4] = {cream, gold, cream, gold};
    for (int k = 0; k < slashes; ++k) {
        const float fk = static_cast<float>(k);
        // Each slash takes a third of the life and starts 0.18 after the one before; the third
        // runs from 0.36 to about 0.69.
        const float progress = clamp01(3 * (o - 0.18f * fk));
        if (progress <= 0) continue;
        // Slashes lie 70 degrees apart, and the seed turns the whole set by 0, 10 or 20 degrees.
        const float a = (-35 + 70 * fk + 10 * static_cast<float>((f.slot.seed % 3 + 3) % 3)) * radiansPerDegree;
        const Vec direction = polar(1, a);
        const Vec from = -44 * direction;
        const Vec to = (88 * ease(progress) - 44) * direction;
        line(from, to, dark, 7, 150);
        line(from, to, 0x9AA6B2, 4, 220);
        line(from, to, cream, 1.4f, 240);
        if (progress >= 1 && o < 0.8f) {
            for (int s = 0; s < 4; ++s) {
                // Sparks leave at about a right angle to the blade, alternating sides. k * 4 + s
                // gives each spark its own variation.
                const float sparkAngle = a + (s % 2 == 0 ? -1.57f : 1.57f) + f.r(k * 4 + s) - 0.5f;
                const Vec p = polar(10 + 30 * (o - 0.18f * fk), sparkAngle);
                fillCircle(p.x, p.y, 1.5f, sparkColours[s], 0, 0, 255);
            }
        }
    }
}

// Kind 18: a widening ring of flame tongues with rising embers.
void drawFireRing(const Frame& f)
{
    const float o = f.o;
    const int tongues = f.count(8, 12);
    const float r = 14 + 40 * ease(1.8f * o);
    // Twelve tongues of four corners split evenly between the two batches: six polygons and 24
    // corners each.
    PolygonBatch<24, 6> flames[2]; // red even, orange odd
    for (int i = 0; i < tongues; ++i) {
        const float a = twoPi * static_cast<float>(i) / static_cast<float>(tongues) + 2.4f * o;
        const float j = 10 + 6 * std::sin(static_cast<float>(i) + 10 * o);
        // A tongue is a four-cornered flame, its outer corner 1.6 * j beyond the ring and its
        // inner one 0.6 * j inside.
        flames[i % 2].add({at(polar(r, a)), at(polar(r + 1.6f * j, a + 0.25f)), at(polar(r, a + 0.5f)),
                           at(polar(r - 0.6f * j, a + 0.25f))});
    }
    flames[0].draw(0xE8463A, dark, 1);
    flames[1].draw(0xFF7A2A, dark, 1);
    for (int i = 0; i < 8; ++i) {
        // Embers loop from y = 20 up to -50, each from its own starting height.
        const float rise = fraction(1.6f * o + f.r(i, 1));
        fillCircle(60 * (f.r(i) - 0.5f), 20 - 70 * rise, 1.4f + 1.6f * (1 - rise), i % 2 == 0 ? 0xFF7A2A : gold, 0, 0, 255);
    }
    fillCircle(0, 0, 2 + 10 * (1 - o), 0xFFD84A, 0, 0, 200);
}

// Kind 19: a sweeping arc and four diagonal bolts.
void drawBishopArc(const Frame& f)
{
    const float o = f.o;
    strokeArc(0, 0, 30, 200 * o, 300 * ease(2 * o), f.colour(), 2.5f, 220);
    Bolts bolts;
    // Bolts stand a quarter turn apart, drift 40 degrees and shrink from 40 to 20 units.
    for (int i = 0; i < 4; ++i) bolts.add(o, 45 + 90 * static_cast<float>(i) + 40 * o, 40 * (1 - o / 2), f.colour(), f.slot.seed + 19 * i);
    bolts.draw();
}

// Kind 20: a chain of lightning along the jump path, a ring on every jumped square.
void drawJumpChain(const Frame& f)
{
    const float o = f.o;
    // The clamp keeps the loop inside the slot's path arrays; a count of zero or less draws
    // nothing.
    const int points = std::clamp(f.slot.count, 0, static_cast<std::int32_t>(effectPathPoints));
    // Distance travelled, counted in hops. With three points at o = 0.25 it is 3 * 0.55 = 1.65:
    // the first hop is complete and the second 65% drawn. The chain is complete from o = 0.45 on.
    const float g = static_cast<float>(points) * std::min(2.2f * o, 1.0f);
    const auto flicker = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(14 * o)));
    Vec previous = f.origin;
    for (int i = 0; i < points && static_cast<float>(i) < g; ++i) {
        const Vec target{f.slot.xs[static_cast<std::size_t>(i)], f.slot.ys[static_cast<std::size_t>(i)]};
        const float part = std::min(1.0f, g - static_cast<float>(i));
        const Vec end = previous + part * (target - previous);
        CanvasPoint bolt[7] = {at(previous)};
        for (int step = 1; step <= 6; ++step) {
            Vec to = previous + (static_cast<float>(step) / 6) * (end - previous);
            // The last vertex is not shaken, so a hop ends exactly where the next one begins.
            if (step < 6) {
                const std::uint32_t key = flicker * 131u + static_cast<std::uint32_t>(i) * 17u + static_cast<std::uint32_t>(step);
                // The doubled key and its successor give x and y separate shifts of up to 7 units.
                to = to + Vec{14 * (hash01(key * 2u) - 0.5f), 14 * (hash01(key * 2u + 1u) - 0.5f)};
            }
            bolt[step] = at(to);
        }
        strokeRoundPolyline(bolt, 7, f.colour(), 4, 90);
        strokeRoundPolyline(bolt, 7, cream, 1.4f, 230);
        if (part >= 1) {
            // The midpoint of the hop is where the jumped square lies; its ring appears once the
            // hop is complete.
            const Vec middle = 0.5f * (previous + target);
            strokeArc(middle.x, middle.y, 8 + 12 * o, 0, 360, f.colour(), 0.3f + 2 * (1 - o), 200);
        }
        previous = target;
    }
}

// Kind 21: three rings spreading from the square where the piece was dropped.
void drawDropRings(const Frame& f)
{
    const float o = f.o;
    for (int k = 0; k < 3; ++k) {
        // Each ring starts after the one before it, and the clamp holds it at full size once done.
        const float p = clamp01(1.4f * o - 0.18f * static_cast<float>(k));
        if (p <= 0) continue;
        strokeArc(0, 0, 10 + 44 * ease(p), 0, 360, k == 1 ? gold : 0x1A1A22, 0.4f + 3 * (1 - p), alphaOf(220 * (1 - p)));
    }
    fillCircle(0, 0, 1 + 6 * (1 - o), 0x101018, gold, 1, 200);
}

// Kind 22: the piece turns over to its red promoted face.
void drawShogiFlip(const Frame& f)
{
    const float o = f.o;
    const float turn = std::cos(pi * o);
    // Half the tile's width, from 25 to 1 and back. The 2 leaves a thin edge visible halfway.
    const float h = (std::fabs(turn) * 48 + 2) / 2;
    const CanvasPoint tile[] = {{0, -34}, {h, -24}, {h + 4, 30}, {-h - 4, 30}, {-h, -24}};
    // The cosine changes sign at o = 0.5, when the tile is at its narrowest, so the change of face
    // is barely seen.
    fillPolygon(tile, turn > 0 ? 0xE8D3A8 : 0xE8463A, dark, 2);
    if (o > 0.5f) {
        const float spread = 2 * (o - 0.5f);
        for (int i = 0; i < 10; ++i) {
            const Vec p = polar(30 + 30 * spread, twoPi * static_cast<float>(i) / 10);
            fillCircle(p.x, p.y, 0.5f + 2 * (1 - spread), i % 2 == 0 ? hotRed : gold, 0, 0, 255);
        }
    }
}

// Kind 23: a dark ribbon piercing along the move, with shards and a closing ring.
void drawRibbon(const Frame& f)
{
    const float o = f.o;
    float g = 1;
    // g is the ribbon's thickness: it opens until 0.3, stays full until 0.62, then closes to
    // nothing.
    if (o < 0.3f) g = ease(o / 0.3f);
    else if (o >= 0.62f) g = 1 - ease((o - 0.62f) / 0.38f);
    const float reach = 62 * ease(3.2f * o);
    constexpr int axisPoints = 11;
    CanvasPoint first[axisPoints];
    CanvasPoint second[axisPoints];
    CanvasPoint outline[2 * axisPoints];
    for (int i = 0; i < axisPoints; ++i) {
        const float fi = static_cast<float>(i);
        // Runs along the move from -reach at i = 0 through the centre at i = 5 to +reach at i =
        // 10, with a small sideways waver.
        const Vec axis = f.along((2 * fi / 10 - 1) * reach, 9 * (f.r(i) - 0.5f));
        // The sine narrows the ribbon to a point at both ends.
        const float half = g * (5 + 6 * f.r(i, 1)) * std::sin(pi * fi / 10);
        first[i] = at(axis + half * f.across);
        second[i] = at(axis - half * f.across);
        outline[i] = first[i];
        // The second edge is stored backwards, index 21 for i = 0, so the outline goes out along
        // one side and back along the other without crossing itself.
        outline[2 * axisPoints - 1 - i] = second[i];
    }
    fillPolygon(outline, 2 * axisPoints, 0x07040C, 0, 0);
    strokePolyline(first, axisPoints, f.colour(), 2.6f, 220);
    // Shifted only after the outline was copied, so the red edge moves a little and the filled
    // body does not.
    for (CanvasPoint& p : second) p = {p.x + 1, p.y + 1};
    strokePolyline(second, axisPoints, 0x8A1A2E, 2, 200);
    LineBatch<4> ticks;
    for (int i : {0, 3, 6, 9}) {
        const Vec p{first[i].x, first[i].y};
        ticks.add(at(p - 2 * f.across), at(p + 2 * f.across));
    }
    ticks.draw(0xF2EAD8, 1, alphaOf(200 * g));
    static constexpr CanvasPoint quad[] = {{-4, -2}, {3, -4}, {5, 2}, {-1, 4}};
    const int shards = f.count(5, 8);
    PolygonBatch<32, 8> pieces;
    for (int j = 0; j < shards; ++j) {
        const float side = j % 2 == 1 ? 1.0f : -1.0f;
        CanvasPoint turned[4];
        // Shards lie on alternating sides and spin opposite ways; the factor g pulls them in as
        // the ribbon closes.
        placePolygon(quad, f.along(1.6f * reach * (f.r(j, 2) - 0.5f), side * g * (10 + 14 * f.r(j, 3))), side * 90 * o, turned);
        pieces.add(turned);
    }
    pieces.draw(0x1A1226, f.colour(), 1);
    if (o > 0.62f) {
        // Counts down from 1 to 0, so the ring shrinks from 28 to 8 while it fades.
        const float l = 1 - (o - 0.62f) / 0.38f;
        strokeArc(0, 0, 8 + 20 * l, 0, 360, f.colour(), 0.3f + 2 * l, alphaOf(160 * l));
    }
}
} // namespace

void drawLightningBolt(const float* progress, float angleDegrees, float length, std::uint32_t colour, std::int32_t seed)
{
    // The pointer is read at once and not kept; it must not be null.
    Bolts bolt;
    bolt.add(*progress, angleDegrees, length, colour, seed);
    bolt.draw();
}

void drawPieceEffect(const EffectSlot& slot, float o, float q)
{
    // Leaves before any canvas state is touched. The range test relies on the kinds from pawnFlask
    // to ribbon having consecutive values.
    if (slot.kind < effect::pawnFlask || slot.kind > effect::ribbon) return;
    saveCanvasState();
    // Moving before scaling keeps the slot's position in the caller's units; only the drawing is
    // scaled.
    translateCanvas(slot.x, slot.y);
    // One grid of 72 units spans one square: with q = 90 each unit is 1.25.
    scaleCanvas(q / 72, q / 72);
    const float savedOpacity = globalOpacity;
    // Replaces the caller's opacity instead of multiplying it. It stays 1 until o = 2/3 and is 0.3
    // at o = 0.9.
    globalOpacity = std::clamp(3 * (1 - o), 0.0f, 1.0f);

    // An origin on the centre still gives a direction, near zero: those kinds draw in place.
    const float distance = std::max(std::hypot(slot.dx, slot.dy), 1.0f);
    // Points from the origin to the centre: dx = 144 and dy = 0 give u = (-1, 0) and across = (0,
    // -1).
    const Vec u{-slot.dx / distance, -slot.dy / distance};
    // The values are matched by position, so their order must follow the fields of Frame.
    const Frame f{slot, o, motionLevel == 180, {slot.dx, slot.dy}, u, {-u.y, u.x}};

    switch (slot.kind) {
    case effect::pawnFlask: drawPawnFlask(f); break;
    case effect::knightFlock: drawKnightFlock(f); break;
    case effect::checkArcs: drawCheckArcs(f); break;
    case effect::crowning: drawCrowning(f); break;
    case effect::tournamentClash: drawTournamentClash(f); break;
    case effect::thrust: drawThrust(f); break;
    case effect::seal: drawSeal(f); break;
    case effect::rookCharge: drawRookCharge(f); break;
    case effect::queenTendrils: drawQueenTendrils(f); break;
    case effect::crown: drawCrown(f); break;
    case effect::lanceSpear: drawLanceSpear(f); break;
    case effect::silverSlashes: drawSilverSlashes(f); break;
    case effect::fireRing: drawFireRing(f); break;
    case effect::bishopArc: drawBishopArc(f); break;
    case effect::jumpChain: drawJumpChain(f); break;
    case effect::dropRings: drawDropRings(f); break;
    case effect::shogiFlip: drawShogiFlip(f); break;
    case effect::ribbon: drawRibbon(f); break;
    default: break;
    }

    // The opacity is a global that later drawing reads too. The early returns inside the kinds
    // still come back through here.
    globalOpacity = savedOpacity;
    restoreCanvasState();
}
