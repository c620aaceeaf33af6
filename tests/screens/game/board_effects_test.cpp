// The board effect ring (overwriting, hurrying, the detail of a slot), the piece-animation kind
// of a moving piece, the thinking ring's spin, and the effects drawn offscreen: when they show,
// where they stay, how they fade. Strips of frames through the heaviest effect of each group are
// written as PNG pictures under the build folder (tests/effect_strips/) for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/board_coords.h"
#include "screens/game/board_effects.h"
#include "screens/game/board_markers.h"
#include "screens/game/piece_effects.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"
#include "shell/window_paint.h"
#include "tests/screens/game/effect_fixture.h"
#include "tests/shell/pixel_checks.h"
#include "tests/support/shell_data.h"

namespace {
// The tests reach the effects in two ways. Some hand their own slots and a time straight to
// drawEffectSlots; others fill the shared ring and go through drawEffects or composeFrame, where
// the screen state and the harnessNow clock decide what is seen. Tests that change this shared
// state set it again for each row.
class BoardEffects : public EffectTest {
protected:
    // Only the kind and the timing are filled in; the other fields keep their defaults, which is
    // enough for the tests that look at durations.
    static EffectSlot slotOf(std::int32_t kind, std::int64_t start, std::int32_t duration)
    {
        EffectSlot slot;
        slot.kind = kind;
        slot.start = start;
        slot.duration = duration;
        return slot;
    }

    // A slot of the kind centred on a square with a piece arriving from two squares down and left,
    // a jump path for kind 20.
    static EffectSlot pieceSlot(std::int32_t kind, std::int32_t square, std::int32_t seed)
    {
        // The slot's x and y are canvas coordinates, while dx, dy, xs and ys are offsets from that
        // centre. As y grows downwards, -144 and 144 lie down and to the left, and the three path
        // points climb from there through the centre to the upper right.
        const CanvasPoint c = cellCentre(square, boardWidth, false);
        // With a duration of 1000 ms, a progress of 0.4 is simply 400 ms after the start.
        EffectSlot slot = slotOf(kind, harnessNow, 1000);
        slot.x = c.x;
        slot.y = c.y;
        slot.a = 2;
        slot.dx = -144;
        slot.dy = 144;
        slot.colour = 0x9A6BFF;
        slot.seed = seed;
        slot.count = 3;
        slot.xs = {-72, 0, 72};
        slot.ys = {72, 0, -72};
        return slot;
    }

    // The slots drawn at progress o over a transparent canvas.
    static platform::PixelImage drawAt(const std::array<EffectSlot, effectSlotCount>& slots, float o)
    {
        // The time is worked out from slot 0 alone, so the slot under test must be placed there.
        // Nothing else is painted on the canvas, so any ink or alpha found in the image comes from
        // the effects.
        return paintToImage(1260, 810, [&] {
            drawEffectSlots(slots, slots[0].start + static_cast<std::int64_t>(o * static_cast<float>(slots[0].duration)), boardWidth);
        });
    }

    // The result is the single strongest pixel, and 0 for an image without ink. An upper limit on
    // it therefore holds for the whole picture, while a lower limit needs just one pixel to meet
    // it.
    static int strongestAlpha(const platform::PixelImage& image)
    {
        int strongest = 0;
        for (std::uint32_t p : image.pixels) strongest = std::max(strongest, alphaOf(p));
        return strongest;
    }
};

TEST_F(BoardEffects, NinthEffectOverwritesTheOldest)
{
    // The x value serves as a label for each slot. Eight spawns bring the head back to 0, so the
    // ninth lands on the oldest effect, the one labelled 0, and slot 1 keeps its label.
    for (int i = 0; i < 8; ++i) spawnEffect(5, static_cast<float>(i), 0, 0, 0, 500);
    EXPECT_EQ(effectHead, 0);
    EXPECT_EQ(spawnEffect(3, 99, 0, 0, 0, 500), 1);
    EXPECT_EQ(effectSlots[0].kind, 3);
    EXPECT_FLOAT_EQ(effectSlots[0].x, 99);
    EXPECT_FLOAT_EQ(effectSlots[1].x, 1); // the others stay
    // The addresses are compared, since newestEffect must return the ring's own slot, here the one
    // just before the head.
    EXPECT_EQ(&newestEffect(), &effectSlots[0]);
}

TEST_F(BoardEffects, SpawningHurriesOnlyWhatWouldRunLong)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int64_t age;      // ms since its start when the next effect comes
        std::int32_t duration;
        std::int32_t expected;
    };
    // A hurried effect ends 140 ms from now, so its duration becomes its age plus 140: 100 + 140 =
    // 240, and 419 + 140 = 559. At an age of 420 the sum equals the old 560, so nothing changes.
    // Kind 2, an effect only 10 ms old and one already over keep their durations.
    const Case cases[] = {
        {"100 ms into 560: ends 140 ms from now", 14, 100, 560, 240},
        {"started 10 ms ago: keeps its time", 14, 10, 560, 560},
        {"a game won always plays out", 2, 100, 1100, 1100},
        {"140 ms or less left: left alone", 5, 420, 560, 560},
        {"141 ms left: hurried by one", 5, 419, 560, 559},
        {"already over: untouched", 5, 600, 560, 560},
    };
    for (const Case& c : cases) {
        clearEffectRing();
        // The head is moved past slot 0 so that the new effect goes into slot 1. Left at 0, the
        // spawn would overwrite the aged effect that is being measured.
        effectHead = 1;
        effectSlots[0] = slotOf(c.kind, harnessNow - c.age, c.duration);
        spawnEffect(3, 0, 0, 0, 0, 300);
        EXPECT_EQ(effectSlots[0].duration, c.expected) << c.name;
        // Hurrying must not touch the newcomer, which keeps its own 300 ms.
        EXPECT_EQ(effectSlots[1].duration, 300) << c.name;
    }
}

TEST_F(BoardEffects, DetailedEffectKeepsItsDetailAndIsStampedNow)
{
    EffectSlot detail = pieceSlot(20, 36, 11);
    // This start is deliberately stale, and the clock is moved on by 40 below, so neither this
    // value nor the time at which the slot was built can pass for the stamp given at spawning.
    detail.start = 5;
    detail.count = 12; // more points than a slot holds
    harnessNow += 40;
    EXPECT_EQ(spawnDetailedEffect(detail), harnessNow);
    const EffectSlot& slot = effectSlots[0];
    EXPECT_EQ(slot.start, harnessNow);
    EXPECT_EQ(slot.kind, 20);
    EXPECT_FLOAT_EQ(slot.dx, -144);
    EXPECT_EQ(slot.colour, 0x9A6BFFu);
    EXPECT_EQ(slot.seed, 11);
    // The count of 12 is cut to 8, the number of points a slot holds, so that drawing never reads
    // past xs and ys. The points already there are kept.
    EXPECT_EQ(slot.count, 8);
    EXPECT_FLOAT_EQ(slot.xs[2], 72);
}

TEST_F(BoardEffects, PieceEffectKindOfTheMovingPiece)
{
    struct Case {
        GameKind game;
        char piece;
        std::uint8_t promoted;
        std::int32_t captures;
        std::int32_t ply;
        std::int32_t kind;
        std::uint32_t colour;
    };
    // Promotion is looked at before the piece letter in shogi: a promoted P or s gets the same
    // kind 12 as G, while a promoted b or R gets one of its own. In checkers two or more captures
    // give the jump chain for man and king alike, and a single capture falls back to the piece. An
    // empty square letter ends at kind 5.
    const Case cases[] = {
        {GameKind::Chess, 'P', 0, 0, 1, 6, 0x309E45},    {GameKind::Chess, 'n', 0, 0, 1, 7, 0xA6FF3D},
        {GameKind::Chess, 'B', 0, 0, 1, 23, 0x9A6BFF},   {GameKind::Chess, 'r', 0, 0, 1, 13, 0xD9C7A0},
        {GameKind::Chess, 'Q', 0, 0, 1, 14, 0xDF3230},   {GameKind::Chess, 'k', 0, 0, 1, 15, 0xFFC377},
        {GameKind::Shogi, 's', 1, 0, 1, 12, 0xFFC377},   {GameKind::Shogi, 'P', 1, 0, 1, 12, 0xFFC377},
        {GameKind::Shogi, 'G', 0, 0, 1, 12, 0xFFC377},   {GameKind::Shogi, 'P', 0, 0, 1, 11, 0xFFF3D6},
        {GameKind::Shogi, 'L', 0, 0, 1, 16, 0x7FD0FF},   {GameKind::Shogi, 'N', 0, 0, 1, 7, 0xA6FF3D},
        {GameKind::Shogi, 'S', 0, 0, 1, 17, 0xDFE6EE},   {GameKind::Shogi, 'b', 1, 0, 1, 19, 0x2FE07A},
        {GameKind::Shogi, 'B', 0, 0, 1, 23, 0x9A6BFF},   {GameKind::Shogi, 'R', 1, 0, 1, 18, 0xFF7A2A},
        {GameKind::Shogi, 'R', 0, 0, 1, 13, 0xD9C7A0},   {GameKind::Shogi, 'K', 0, 0, 1, 15, 0xFFC377},
        {GameKind::Shogi, '.', 0, 0, 1, 5, 0xA6FF3D},    {GameKind::Checkers, 'p', 0, 2, 1, 20, 0x9BEA9A},
        {GameKind::Checkers, 'K', 0, 3, 1, 20, 0x9BEA9A}, {GameKind::Checkers, 'K', 0, 1, 1, 15, 0xFFC377},
        {GameKind::Checkers, 'P', 0, 0, 3, 11, 0xE8463A}, {GameKind::Checkers, 'p', 0, 1, 4, 11, 0x3D8CFF},
    };
    for (const Case& c : cases) {
        BoardEvent event;
        event.gameKind = c.game;
        event.movedPiece = c.piece;
        event.movedWasPromoted = c.promoted;
        event.captureCount = c.captures;
        event.ply = c.ply;
        // The colour comes back through this reference. No row expects 0, so a branch that forgot
        // to set it would fail.
        std::uint32_t colour = 0;
        EXPECT_EQ(pieceEffectKind(event, colour), c.kind) << int(c.game) << " " << c.piece;
        EXPECT_EQ(colour, c.colour) << int(c.game) << " " << c.piece;
    }
}

TEST_F(BoardEffects, ThinkingRingSpinsFasterAfterABoardPulse)
{
    struct Case {
        const char* name;
        BoardEffectKind pulse;
        std::int64_t sincePulse;
        float degreesPerSecond;
    };
    // The ring turns at 18 degrees a second plus a boost that falls evenly to nothing. A game over
    // adds 520 over 2400 ms, so half-way through 260 is left, and 18 + 260 = 278. A check adds 220
    // at its start, and the boost of a capture is gone after 900 ms.
    const Case cases[] = {
        {"at rest", BoardEffectKind::None, 0, 18},
        {"just after a game over", BoardEffectKind::GameOver, 0, 538},
        {"half-way through a game over's boost", BoardEffectKind::GameOver, 1200, 278},
        {"a game over 2.4 s ago", BoardEffectKind::GameOver, 2400, 18},
        {"just after a check", BoardEffectKind::Check, 0, 238},
        {"a capture 0.9 s ago", BoardEffectKind::Capture, 900, 18},
    };
    for (const Case& c : cases) {
        ThinkingRing ring;
        const std::int64_t now = 50'000;
        // A fresh ring has no earlier frame to measure from, so this call only records the time.
        // Without it the next call would have no 10 ms step to turn by.
        advanceThinkingRing(ring, c.pulse, now - c.sincePulse, now); // the first frame turns nothing
        EXPECT_FLOAT_EQ(ring.angle, 0) << c.name;
        // The next frame 10 ms later, that long after the pulse: the speed at that moment.
        advanceThinkingRing(ring, c.pulse, now + 10 - c.sincePulse, now + 10);
        EXPECT_NEAR(ring.angle / 0.010f, c.degreesPerSecond, 0.5f) << c.name;
    }
    // A long pause counts as 80 ms, and the angle stays within a turn.
    ThinkingRing ring{359, 1000};
    // The gap is 60 seconds but counts as 0.08 s, which is 1.44 degrees. From 359 that passes a
    // full turn and ends at 0.44, so a long pause never makes the ring jump.
    advanceThinkingRing(ring, BoardEffectKind::None, 0, 61'000);
    EXPECT_NEAR(ring.angle, 359 + 0.08f * 18 - 360, 1e-3);
}

TEST_F(BoardEffects, ThinkingRingIsDrawnAroundTheOrbOnlyWithMotion)
{
    struct Case {
        std::int32_t motion;
        std::uint8_t reduced;
        ScreenState screen;
        float orbSize;
        bool drawn;
    };
    const Case cases[] = {{100, 0, ScreenState::Game, 120, true},      {180, 0, ScreenState::Game, 120, true},
                          {0, 0, ScreenState::Game, 120, false},       {100, 1, ScreenState::Game, 120, false},
                          {100, 0, ScreenState::Settings, 120, false}, {100, 0, ScreenState::Game, 0, false}};
    for (const Case& c : cases) {
        motionLevel = c.motion;
        reducedMotion = c.reduced;
        screenState = c.screen;
        // Without a pulse, the motion level, reduced motion, the screen and the orb's size are
        // left to decide whether the ring shows.
        boardEffectKind = BoardEffectKind::None;
        panelOrb = OrbPlace{1100, 300, c.orbSize, 0};
        const platform::PixelImage image = paintToImage(1260, 810, [] { drawThinkingRing(); });
        const InkBox box = inkBox(image);
        EXPECT_EQ(!box.empty(), c.drawn) << c.motion << " " << int(c.reduced) << " " << c.orbSize;
        if (box.empty()) continue;
        // Radius 51 plus the longest teeth, around the orb's centre.
        EXPECT_NEAR(0.5f * static_cast<float>(box.left + box.right), 1100, 2);
        // The right edge must lie between 56 and 67 from the centre: beyond the radius of 51 by at
        // least 5, and by no more than the longest teeth and their soft edge allow. The same
        // limits hold at motion 100 and 180.
        EXPECT_LE(box.right - 1100, 51 + 9 + 4 + 3);
        EXPECT_GE(box.right - 1100, 51 + 5);
    }
}

TEST_F(BoardEffects, EffectsShowOnlyOnTheLiveBoardWithMotion)
{
    struct Case {
        const char* name;
        std::int32_t motion;
        std::uint8_t reduced;
        ScreenState screen;
        std::int32_t viewed;
        bool chooserOpen;
        bool drawn;
    };
    const Case cases[] = {
        {"live board", 100, 0, ScreenState::Game, -1, false, true},
        {"motion off", 0, 0, ScreenState::Game, -1, false, false},
        {"reduced motion", 180, 1, ScreenState::Game, -1, false, false},
        {"settings page", 100, 0, ScreenState::Settings, -1, false, false},
        {"a history node previewed", 100, 0, ScreenState::Game, 0, false, false},
        {"the move chooser open", 100, 0, ScreenState::Game, -1, true, false},
    };
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (const Case& c : cases) {
        motionLevel = c.motion;
        reducedMotion = c.reduced;
        screenState = c.screen;
        viewedNode = c.viewed;
        // The chooser is emptied for every row, so an open one cannot hide the effect in a later
        // row.
        moveChooser.clear();
        if (c.chooserOpen) moveChooser = {0, 1};
        // The slot is rebuilt in each row and the clock stands still, so the effect is looked at
        // in its very first moment, at progress 0.
        effectSlots[0] = pieceSlot(5, 36, 1);
        const platform::PixelImage image = paintToImage(1260, 810, [] { drawEffects(); });
        EXPECT_EQ(!inkBox(image).empty(), c.drawn) << c.name;
    }
    // A previewed node keeps the effects' clock running: back on the live board it has ended.
    moveChooser.clear();
    viewedNode = -1;
    screenState = ScreenState::Game;
    reducedMotion = 0;
    // The last row's slot lasts 1000 ms, so this step brings it exactly to its end, although it
    // was hidden when last drawn.
    harnessNow += 1000;
    EXPECT_TRUE(inkBox(paintToImage(1260, 810, [] { drawEffects(); })).empty());
}

TEST_F(BoardEffects, EveryKindDrawsInsideTheBoardAndFadesOut)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (std::int32_t kind = 2; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        std::array<EffectSlot, effectSlotCount> slots{};
        slots[0] = pieceSlot(kind, kind == 10 ? 27 : 18, kind);
        const platform::PixelImage middle = drawAt(slots, 0.5f);
        const InkBox box = inkBox(middle);
        ASSERT_FALSE(box.empty());
        // The board is a square of 622 with its corner at 304, 104, so ink may reach 926 on the
        // right and 726 at the bottom.
        EXPECT_GE(box.left, 304);
        EXPECT_GE(box.top, 104);
        EXPECT_LE(box.right, 304 + 622);
        EXPECT_LE(box.bottom, 104 + 622);
        // Kinds 2 to 5 are held only to the board's limits and to ending on time. The others must
        // be strong half-way, at an alpha of 128 or more, and down to 32 or less at 995 of 1000
        // ms.
        if (kind >= 6) {
            // The last third fades: next to nothing is left just before the end (overlaps add up).
            EXPECT_LE(strongestAlpha(drawAt(slots, 0.995f)), 32);
            EXPECT_GE(strongestAlpha(middle), 128);
        }
        // Ended slots draw nothing.
        EXPECT_TRUE(inkBox(drawAt(slots, 1.0f)).empty());
    }
    // On a corner square the game-won circle reaches past the board and is cut at its clip.
    std::array<EffectSlot, effectSlotCount> corner{};
    // Square 0 is the top left corner. Ink starting at exactly 304 and 104 shows that the circle
    // is cut there and does not merely happen to stay inside.
    corner[0] = pieceSlot(2, 0, 0);
    const InkBox box = inkBox(drawAt(corner, 0.5f));
    EXPECT_EQ(box.left, 304);
    EXPECT_EQ(box.top, 104);
}

TEST_F(BoardEffects, SameSlotSameFrameAndTheSeedVariesIt)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (const std::int32_t kind : {6, 7, 9, 13, 14, 23}) {
        std::array<EffectSlot, effectSlotCount> slots{};
        slots[0] = pieceSlot(kind, 36, 4);
        const platform::PixelImage first = drawAt(slots, 0.4f);
        // The scattered detail must come from the slot's seed and progress alone. If it were drawn
        // anew for every frame, two paintings of the same moment would differ and the effect would
        // flicker.
        EXPECT_EQ(first.pixels, drawAt(slots, 0.4f).pixels) << kind;
        slots[0].seed = 5;
        EXPECT_NE(first.pixels, drawAt(slots, 0.4f).pixels) << kind;
    }
}

TEST_F(BoardEffects, JumpChainFollowsItsPathPointByPoint)
{
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "");
    std::array<EffectSlot, effectSlotCount> slots{};
    slots[0] = pieceSlot(20, checkersSquareToCell(14), 0);
    slots[0].count = 0;
    EXPECT_TRUE(inkBox(drawAt(slots, 0.5f)).empty()); // no path, nothing to chain
    slots[0].count = 3;
    // Early on only the first segment, from the origin, has been drawn: nothing right of the centre yet.
    const float x = slots[0].x;
    const InkBox early = inkBox(drawAt(slots, 0.1f));
    ASSERT_FALSE(early.empty());
    // At 100 ms the chain is still on its way from the lower left, and the 20 leaves room for the
    // width of the stroke. By 500 ms it must be more than 60 past the centre, close to the last
    // path point at 72.
    EXPECT_LT(static_cast<float>(early.right), x + 20);
    const InkBox late = inkBox(drawAt(slots, 0.5f));
    EXPECT_GT(static_cast<float>(late.right), x + 60);
}

// Strips of frames through the heaviest effect of each group, on the real board, as the window's
// per-frame layer draws them.
TEST_F(BoardEffects, FrameStripsThroughTheHeaviestEffects)
{
    // The flag is static, so the shell data is loaded once per test process however often this
    // test is repeated.
    static bool shellDataLoaded = false;
    if (!shellDataLoaded) loadShellData();
    shellDataLoaded = true;
    struct Strip {
        const char* name;
        GameKind game;
        std::int32_t kind;
        std::int32_t square;
        std::int32_t motion;
    };
    const Strip strips[] = {
        {"generic-2-game-won", GameKind::Chess, 2, 28, 180},       {"event-10-final-clash", GameKind::Chess, 10, 27, 180},
        {"chess-13-rook-charge", GameKind::Chess, 13, 28, 180},   {"chess-14-queen", GameKind::Chess, 14, 28, 180},
        {"shogi-18-fire-ring", GameKind::Shogi, 18, 40, 180},     {"shogi-22-flip", GameKind::Shogi, 22, 40, 180},
        {"checkers-20-jump-chain", GameKind::Checkers, 20, checkersSquareToCell(14), 180},
        {"checkers-9-crowning", GameKind::Checkers, 9, checkersSquareToCell(14), 180},
    };
    const std::filesystem::path folder = std::filesystem::path(TOVRIN_PROGRAM_DIR).parent_path() / "tests" / "effect_strips";
    std::filesystem::create_directories(folder);
    constexpr int frames = 6;
    constexpr float side = 340; // canvas units around the effect
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.name);
        startFrom(s.game, GameMode::TwoPlayers, "");
        motionLevel = s.motion;
        clearEffectRing();
        effectSlots[0] = pieceSlot(s.kind, s.square, 3);
        // Kind 10 is placed between squares: 615 is the middle of the board, 304 + 311.
        if (s.kind == 10) effectSlots[0].x = 615, effectSlots[0].y = 329.6f;
        // The loop below sets the live slot's duration to 0 for its comparison frame, so this copy
        // is what brings the effect back for the next shot.
        const EffectSlot running = effectSlots[0];
        // The first frame paints the whole scene, so that the frames in the loop need only the
        // composite and the moving layer on top.
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
        std::vector<platform::PixelImage> shots;
        for (int i = 0; i < frames; ++i) {
            // The six shots fall at 1, 167, 334, 501, 667 and 834 ms. The extra 1 keeps the first
            // one off progress 0, and all of them lie before the end at 1000.
            harnessNow = running.start + (1000 * i) / frames + 1;
            effectSlots[0] = running;
            composeFrame(1260, 810); // an animation frame: the composite, then the per-frame layer
            shots.push_back(backBuffer.frame);
            // The same frame without the effect: it shows on the board and nowhere off it.
            effectSlots[0].duration = 0;
            composeFrame(1260, 810);
            EXPECT_NE(shots.back().pixels, backBuffer.frame.pixels) << i;
            // One probe lies beyond each side of the board: 200 and 1000 are outside 304 to 926,
            // and 760 and 90 are outside 104 to 726.
            for (const auto& [x, y] : {std::pair{200, 400}, std::pair{1000, 400}, std::pair{615, 760}, std::pair{615, 90}})
                EXPECT_EQ(pixelAt(shots.back(), x, y), pixelAt(backBuffer.frame, x, y)) << i << " " << x << "," << y;
        }
        // The cut-out is centred on the effect but held on the board, so left stays between 304
        // and 586 and top between 104 and 386. For the final clash that is 615 - 170 = 445 and
        // 329.6 - 170 = 159.6.
        const float left = std::clamp(running.x - side / 2, 304.0f, 926 - side);
        const float top = std::clamp(running.y - side / 2, 104.0f, 726 - side);
        const platform::PixelImage strip = paintToImage(static_cast<int>(side) * frames, static_cast<int>(side), [&] {
            for (int i = 0; i < frames; ++i) {
                // Saving and restoring around each shot keeps the shifts from adding up. The clip
                // comes after the shift, so it cuts to this shot's own 340 wide cell and the full
                // frame drawn next cannot spill into its neighbours.
                saveCanvasState();
                translateCanvas(static_cast<float>(i) * side, 0);
                clipCanvasRect(0, 0, side, side);
                drawImageRect(shots[static_cast<std::size_t>(i)], -left, -top, 1260, 810, platform::ImageFilter::Nearest);
                restoreCanvasState();
            }
        });
        writeImagePng(strip, folder / (std::string(s.name) + ".png"));
    }
    // Each strip starts where the clock stood after the one before, so by now it has run several
    // seconds ahead and is put back to its starting tick.
    harnessNow = harnessStartTick;
}
} // namespace
