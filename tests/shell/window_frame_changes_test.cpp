// What a frame changed: the tiles compared against what the window shows and joined into the
// rectangles presented, and frames composed between renders (only the tiles the last frame's
// layers drew on cleared) against frames composed whole at the same moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "platform/draw/pixel_image.h"
#include "shell/draw/draw_state.h"
#include "shell/frame_changes.h"
#include "shell/window_paint.h"
#include "tests/doubles/recording.h"
#include "tests/support/shell_data.h"

namespace {

using platform::WindowRect;

std::string describe(const std::vector<WindowRect>& rects)
{
    std::ostringstream text;
    for (const WindowRect& r : rects) text << '(' << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << ')';
    return text.str();
}

TEST(FrameChanges, OnlyChangedCandidateTilesArePresentedAndJoinedAlongARowAndDown)
{
    // 150 x 40 pixels: tile columns of 64, 64 and 22 pixels, tile rows of 16, 16 and 8.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> changedPixels;
        bool onlyFirstColumnIsCandidate;
        std::vector<WindowRect> expected;
    };
    const Case cases[] = {
        {"nothing changed", {}, false, {}},
        {"one pixel", {{70, 20}}, false, {{64, 16, 64, 16}}},
        {"neighbours in a row join", {{10, 0}, {100, 5}}, false, {{0, 0, 128, 16}}},
        {"a gap keeps them apart", {{10, 0}, {140, 5}}, false, {{0, 0, 64, 16}, {128, 0, 22, 16}}},
        {"the last row and column are cut to the image", {{149, 39}}, false, {{128, 32, 22, 8}}},
        {"rows of the same columns join", {{0, 0}, {0, 16}, {70, 16}, {70, 33}}, false,
         {{0, 0, 64, 16}, {0, 16, 128, 16}, {64, 32, 64, 8}}},
        {"a rectangle grows down as far as its columns go on", {{0, 0}, {70, 0}, {0, 16}, {70, 16}, {0, 33}}, false,
         {{0, 0, 128, 32}, {0, 32, 64, 8}}},
        {"a change outside the candidates is not seen", {{100, 0}, {5, 33}}, true, {{0, 32, 64, 8}}},
    };
    for (const Case& c : cases) {
        platform::PixelImage shown = platform::makePixelImage(150, 40, 0xFF102030u);
        platform::PixelImage frame = shown;
        for (const auto& [x, y] : c.changedPixels) frame.pixels[static_cast<std::size_t>(y * 150 + x)] = 0xFFFFFFFFu;
        TileSet candidates;
        resetTiles(candidates, 150, 40, !c.onlyFirstColumnIsCandidate);
        if (c.onlyFirstColumnIsCandidate) markTiles(candidates, WindowRect{0, 0, 1, 40});
        std::vector<WindowRect> changed;
        takeFrameChanges(frame, shown, candidates, changed);
        EXPECT_EQ(changed, c.expected) << c.name << ": " << describe(changed);
        // What was presented is now what the window shows; the rest is as it was.
        for (const WindowRect& r : changed) {
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    ASSERT_EQ(shown.pixels[static_cast<std::size_t>(y * 150 + x)],
                              frame.pixels[static_cast<std::size_t>(y * 150 + x)])
                        << c.name;
        }
        std::vector<WindowRect> again;
        takeFrameChanges(frame, shown, candidates, again);
        EXPECT_TRUE(again.empty()) << c.name << ": " << describe(again);
    }
}

TEST(FrameChanges, RectanglesMarkTheTilesTheyTouchWithinTheSet)
{
    struct Case {
        WindowRect rect;
        std::vector<int> marked; // tile indexes, 3 columns x 3 rows
    };
    const Case cases[] = {
        {{63, 15, 2, 2}, {0, 1, 3, 4}},
        {{-10, -10, 5, 5}, {}},
        {{-10, -10, 20, 20}, {0}},
        {{140, 30, 100, 100}, {5, 8}},
        {{0, 0, 0, 40}, {}},
        {{200, 0, 5, 5}, {}},
    };
    for (const Case& c : cases) {
        TileSet tiles;
        resetTiles(tiles, 150, 40);
        markTiles(tiles, c.rect);
        std::vector<int> marked;
        for (std::size_t i = 0; i < tiles.marked.size(); ++i)
            if (tiles.marked[i]) marked.push_back(static_cast<int>(i));
        EXPECT_EQ(marked, c.marked) << describe({c.rect});
    }
}

std::int64_t clockNow = 0;
std::int64_t testClock()
{
    return clockNow;
}

// The frame a fresh back buffer gets at this moment: rendered whole, then the selection (if any)
// drawn over it as an idle board's selection is.
void composeFromScratch(int width, std::int32_t selection)
{
    backBuffer = BackBuffer{};
    selectedSquare = -1;
    sceneDirty = boardDirty = 1;
    composeFrame(width, 810);
    if (selection < 0) return;
    selectedSquare = selection;
    boardDirty = 1;
    composeFrame(width, 810);
}

// With the glow on, frames between renders clear only the tiles the last frame's layers drew on.
TEST(FrameChanges, FramesBetweenRendersEqualFramesComposedFromScratch)
{
    loadShellData();
    resetServiceDoubles();
    std::int64_t (*const savedClock)() = sessionClock;
    sessionClock = testClock;
    motionLevel = 100;
    reducedMotion = 0;
    gameKind = GameKind::Chess;
    gameMode = GameMode::PlayPersona;
    livePosition = PositionState{};
    const std::string start = "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR";
    livePosition.board.replace(0, start.size(), start);

    struct Step {
        std::int64_t moment;
        std::int32_t select; // a new selection (-1 none), or keepSelection
        bool compare;
    };
    constexpr std::int32_t keepSelection = -2;
    const Step steps[] = {
        {1000, keepSelection, true}, {2000, keepSelection, true}, {2000, 52, false},
        {3500, keepSelection, true}, {5100, -1, false},           {7777, keepSelection, true},
    };
    for (int width : {1260, 1351}) {
        clockNow = 500;
        composeFromScratch(width, -1);
        for (const Step& step : steps) {
            clockNow = step.moment;
            if (step.select != keepSelection) {
                selectedSquare = step.select;
                boardDirty = 1;
            }
            composeFrame(width, 810);
            if (!step.compare) continue;
            const platform::PixelImage between = backBuffer.frame;
            composeFromScratch(width, selectedSquare);
            EXPECT_TRUE(backBuffer.frame.pixels == between.pixels) << width << " at " << step.moment;
        }
    }
    sessionClock = savedClock;
}

} // namespace
