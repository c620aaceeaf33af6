// The glow the shown frame carries between renders: however its tables and the tiles taken back
// from the composite follow one another, the frame holds the composite with the latest table's
// glow, and only the tiles whose glow changed are reported. The glow's own clock steps between
// board pulses and follows the frame's during one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell/draw/backdrop_glow.h"
#include "shell/frame_changes.h"
#include "shell/frame_glow.h"

namespace {

constexpr int width = 100;
constexpr int height = 40;

// The composite with the table's glow added at every point inside it, as a whole frame would get it.
platform::PixelImage glowedWhole(const platform::PixelImage& composite, const GlowTable& table)
{
    platform::PixelImage frame = composite;
    for (const GlowPoint& point : glowPoints)
        if (point.pixel < frame.pixels.size()) frame.pixels[point.pixel] = glowedPixel(frame.pixels[point.pixel], table[glowEntry(point)]);
    return frame;
}

std::vector<int> markedOf(const TileSet& tiles)
{
    std::vector<int> marked;
    for (std::size_t i = 0; i < tiles.marked.size(); ++i)
        if (tiles.marked[i]) marked.push_back(static_cast<int>(i));
    return marked;
}

TEST(FrameGlow, TheFrameHoldsTheLatestGlowAndOnlyChangedTilesAreReported)
{
    std::mt19937 random(7);
    platform::PixelImage composite = platform::makePixelImage(width, height);
    for (std::uint32_t& pixel : composite.pixels) pixel = 0xFF000000u | (random() & 0x7F7F7Fu);
    // Tiles of 16 x 8: point (5, 3) in tile 0, (70, 3) and (75, 6) in tile 4, (20, 33) in tile 29;
    // the last point lies past the frame and is left alone.
    glowPoints = {GlowPoint{3 * width + 5, 10, 15}, GlowPoint{3 * width + 70, 20, 3}, GlowPoint{6 * width + 75, 10, 15},
                  GlowPoint{33 * width + 20, 30, 8}, GlowPoint{width * height + 5, 10, 15}};
    TileSet grid{frameTileWidth, frameTileHeight};
    resetTiles(grid, width, height);
    indexFrameGlow(grid, width, height);

    GlowTable table{};
    const auto tableWith = [&](std::size_t entry, std::uint8_t value) {
        GlowTable changed = table;
        changed[entry] = value;
        return changed;
    };
    struct Step {
        const char* name;
        GlowTable table;
        std::vector<int> restoredTiles; // taken back from the composite before the glow
        bool forget;
        std::vector<int> reported;
    };
    table.fill(9);
    const Step steps[] = {
        {"unknown: every point is written", table, {}, false, {0, 4, 29}},
        {"the same table: nothing changes", table, {}, false, {}},
        {"one entry changes: its two points' tiles", tableWith(10 * 16 + 15, 40), {}, false, {0, 4}},
        {"a tile taken back is glowed again but not reported", table, {29}, false, {0, 4}},
        {"a forgotten frame is written whole", table, {}, true, {0, 4, 29}},
    };
    platform::PixelImage frame = composite;
    TileSet changed{frameTileWidth, frameTileHeight};
    for (const Step& step : steps) {
        TileSet restored{frameTileWidth, frameTileHeight};
        resetTiles(restored, width, height);
        for (const int tile : step.restoredTiles) restored.marked[static_cast<std::size_t>(tile)] = 1;
        copyTiles(composite, frame, restored);
        if (step.forget) {
            frame = composite;
            forgetFrameGlow();
        }
        refreshFrameGlow(frame, composite, restored, step.table, changed);
        EXPECT_TRUE(frameGlowShown()) << step.name;
        EXPECT_EQ(frame.pixels, glowedWhole(composite, step.table).pixels) << step.name;
        EXPECT_EQ(markedOf(changed), step.reported) << step.name;
        table = step.table;
    }
    // A frame of another size than the index is not touched and shows no glow.
    platform::PixelImage other = platform::makePixelImage(width, height + 1);
    TileSet otherTiles{frameTileWidth, frameTileHeight};
    resetTiles(otherTiles, width, height + 1);
    refreshFrameGlow(other, other, otherTiles, table, changed);
    EXPECT_FALSE(frameGlowShown());
    glowPoints.clear();
}

TEST(FrameGlow, TheGlowStepsBetweenPulsesAndFollowsTheClockDuringOne)
{
    struct Case {
        BoardEffectKind pulse;
        std::uint64_t pulseTick, now, moment;
    };
    const Case cases[] = {
        {BoardEffectKind::None, 0, 1039, 1000},
        {BoardEffectKind::None, 0, 1040, 1040},
        {BoardEffectKind::Check, 1000, 2259, 2259},     // within its 1260 ms
        {BoardEffectKind::Check, 1000, 2279, 2240},     // after it
        {BoardEffectKind::GameOver, 1000, 3249, 3249},  // within its 2250 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(glowMoment(c.pulse, c.pulseTick, c.now), c.moment) << static_cast<int>(c.pulse) << " at " << c.now;
}

} // namespace
