// Frames composed offscreen at several window sizes: letterbox, scale, repaint paths, the
// selection shortcut, toasts, the text-entry prompt and the per-frame layers. Every size is also
// written as a PNG under the build folder (tests/frame_paint/) for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "platform/draw/pixel_image.h"
#include "records/record_import.h"
#include "shell/draw/background_art.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/game_state_colour.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/scene_paint.h"
#include "shell/text_entry.h"
#include "shell/text_entry_prompt.h"
#include "shell/window_paint.h"
#include "shell/window_procedure.h"
#include "tests/doubles/recording.h"
#include "tests/shell/pixel_checks.h"
#include "tests/support/shell_data.h"

namespace {
constexpr std::uint32_t darkInkArgb = 0xFF080A0B;

std::int64_t now()
{
    return static_cast<std::int64_t>(tickCount());
}

bool channelsNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    return std::abs(redOf(a) - redOf(b)) <= tolerance && std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
           std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

// colour at alpha over an opaque pixel, in 8-bit channels.
std::uint32_t blendOver(std::uint32_t under, std::uint32_t colour, int alpha)
{
    const auto mix = [&](int shift) {
        const double top = static_cast<double>((colour >> shift) & 0xFF);
        const double bottom = static_cast<double>((under >> shift) & 0xFF);
        return static_cast<std::uint32_t>(std::lround(top * alpha / 255.0 + bottom * (255 - alpha) / 255.0)) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// What a margin pixel shows at scale 1: the half-resolution backdrop sample, darkened.
std::uint32_t expectedMargin(int pixelX, int pixelY)
{
    const int left = static_cast<int>(std::floor(-canvasPlace.offsetX));
    const int top = static_cast<int>(std::floor(-canvasPlace.offsetY));
    const int x = left + 2 * (pixelX / 2);
    const int y = top + 2 * (pixelY / 2);
    const bool inside = x >= 0 && x < canvasWidth && y >= 0 && y < canvasHeight;
    const std::uint32_t sample = 0xFF000000u | (inside ? darkInk : backgroundPixel(x, y, false));
    return blendOver(sample, darkerInk, 150);
}

FrameUpdate paintFull(int width, int height)
{
    sceneDirty = 1;
    boardDirty = 1;
    return composeFrame(width, height);
}

void writeFrame(const std::string& name)
{
    std::filesystem::create_directories("frame_paint");
    writeImagePng(backBuffer.frame, std::filesystem::path("frame_paint") / (name + ".png"));
}

struct PixelBox {
    int left, top, right, bottom; // right and bottom exclusive
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Pixels outside the box that differ between the two images.
int changedOutside(const platform::PixelImage& a, const platform::PixelImage& b, PixelBox box)
{
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!box.contains(x, y) && pixelAt(a, x, y) != pixelAt(b, x, y)) ++changed;
    return changed;
}

// Device pixel covering the centre of a canvas point.
int deviceX(float x)
{
    return static_cast<int>(canvasPlace.offsetX + x * canvasPlace.scale);
}
int deviceY(float y)
{
    return static_cast<int>(canvasPlace.offsetY + y * canvasPlace.scale);
}

// The header's Settings button (1097, 12, 139, 38) is found from a press at its window pixels.
void expectSettingsButtonUnderItsWindowPixels()
{
    windowPointFromEvent(windowPointer, deviceX(1166), deviceY(31));
    EXPECT_EQ(hitTest(static_cast<float>(windowPointer.pointerX), static_cast<float>(windowPointer.pointerY)), 18);
    windowPointFromEvent(windowPointer, deviceX(1090), deviceY(31)); // just left of it
    EXPECT_EQ(hitTest(static_cast<float>(windowPointer.pointerX), static_cast<float>(windowPointer.pointerY)), -1);
}

class FramePaint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        loadShellData();
    }

    void SetUp() override
    {
        resetServiceDoubles();
        loadFailureTime = noLoadFailureTime;
        promotionToastTime = 0;
        motionLevel = 0; // no glow and no effects layer unless a test asks for them
        gameKind = GameKind::Chess;
        gameMode = GameMode::PlayPersona;
        boardWidth = 8;
        boardFlipped = 0;
        aiSide = 1;
        livePosition = PositionState{};
        livePosition.positionText = "start";
        livePosition.board[52] = 'P';
        livePosition.board[12] = 'p';
        livePosition.legalMoves = {{"e2e3", "e3", 52, 44, {}}, {"e2e4", "e4", 52, 36, {}}};
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
        viewedNode = -1;
        engineBusy = 0;
        matchSeats.fill(-1);
        moveAnimationStart = 0;
        boardEffectKind = BoardEffectKind::None;
        boardEffectSquare = -1;
        timeControlOn = 0;
        paletteDragActive = 0;
        keyCursor = -1;
        padCursors.fill(-1);
        for (auto& pad : padConnected) pad.store(0);
        padFocusMode = 0;
        focusedCommand = -1;
        tournamentDialog = 0;
        textEntryKind = TextEntryKind::None;
        textEntryBox = TextEntryBox{};
        positionEntryMode = 0;
        enteredNames.clear();
        showLegalMoves = 1;
        windowPointer = PointerState{};
        backBuffer = BackBuffer{};
        marginPattern = MarginPattern{};
        hitRegions.clear();
    }
};

TEST_F(FramePaint, SceneAtEachWindowSizeIsScaledAndLetterboxed)
{
    ASSERT_EQ(paintFull(1260, 810).area, FrameArea::Whole);
    writeFrame("scene_1260x810");
    const platform::PixelImage reference = backBuffer.frame;
    EXPECT_EQ(canvasPlace.scale, 1.0f);
    EXPECT_EQ(canvasPlace.offsetX, 0.0f);
    EXPECT_EQ(canvasPlace.offsetY, 0.0f);
    // No margins: the window's edge shows the backdrop itself, neither darkened nor lined.
    EXPECT_TRUE(marginPattern.image.pixels.empty());
    EXPECT_EQ(pixelAt(backBuffer.frame, 0, 400), pixelAt(windowBackground, 0, 400));
    EXPECT_EQ(pixelAt(backBuffer.frame, 1259, 400), pixelAt(windowBackground, 1259, 400));

    struct Case {
        const char* name;
        int width, height;
        float offsetX, offsetY;
        PixelBox canvas; // where the canvas lies in the window
    };
    const Case cases[] = {
        {"scene_2000x810", 2000, 810, 370, 0, {370, 0, 1630, 810}},
        {"scene_1260x1400", 1260, 1400, 0, 295, {0, 295, 1260, 1105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(paintFull(c.width, c.height).area, FrameArea::Whole);
        writeFrame(c.name);
        EXPECT_EQ(canvasPlace.scale, 1.0f);
        EXPECT_EQ(canvasPlace.offsetX, c.offsetX);
        EXPECT_EQ(canvasPlace.offsetY, c.offsetY);
        int canvasMismatches = 0;
        int marginMismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t shown = pixelAt(backBuffer.frame, x, y);
                if (c.canvas.contains(x, y)) {
                    const std::uint32_t expected = pixelAt(reference, x - c.canvas.left, y - c.canvas.top);
                    if (!channelsNear(shown, expected, 2)) ++canvasMismatches;
                    continue;
                }
                // The edge lines run beside the canvas; their pixels are checked elsewhere.
                if (std::abs(x - c.canvas.left) <= 3 || std::abs(x - c.canvas.right) <= 3) continue;
                if ((x + y) % 5 == 0 && !channelsNear(shown, expectedMargin(x, y), 2)) ++marginMismatches;
            }
        }
        EXPECT_EQ(canvasMismatches, 0);
        EXPECT_EQ(marginMismatches, 0);
        EXPECT_FALSE(marginPattern.image.pixels.empty());
        expectSettingsButtonUnderItsWindowPixels();
    }

    ASSERT_EQ(paintFull(630, 405).area, FrameArea::Whole);
    writeFrame("scene_630x405");
    EXPECT_EQ(canvasPlace.scale, 0.5f);
    EXPECT_EQ(backBuffer.width, 630);
    EXPECT_EQ(backBuffer.height, 405);
    expectSettingsButtonUnderItsWindowPixels();
}

TEST_F(FramePaint, FocusOutlineMarksTheFocusedButtonWhileThePadOrTheChooserHasTheFocus)
{
    focusedCommand = 18; // the Settings button at (1097, 12, 139, 38)
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool outlined;
    };
    const Case cases[] = {
        {"pad focus", [] { padFocusMode = 1; }, true},
        {"move chooser", [] { serviceReplies.moveChooserOpen = true; }, true},
        {"neither", [] {}, false},
        {"pad focus on a full page",
         [] {
             padFocusMode = 1;
             screenState = ScreenState::Settings;
         },
         false},
        {"pad focus, nothing focused",
         [] {
             padFocusMode = 1;
             focusedCommand = -1;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        padFocusMode = 0;
        serviceReplies.moveChooserOpen = false;
        screenState = ScreenState::Game;
        focusedCommand = 18;
        c.setup();
        paintFull(1260, 810);
        // The gold ring runs 2 units outside the button, 2.5 wide.
        EXPECT_EQ(channelsNear(pixelAt(backBuffer.frame, 1094, 30), 0xFFFFC377, 3), c.outlined)
            << std::hex << pixelAt(backBuffer.frame, 1094, 30);
    }
}

TEST_F(FramePaint, EdgeLinesBesideAWideCanvasTakeTheGameStateColour)
{
    struct Case {
        const char* name;
        GameMode mode;
        GameResult result;
        std::uint8_t inCheck;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"running", GameMode::PlayPersona, GameResult::Running, 0, 0xFF5A1A},
        {"check", GameMode::PlayPersona, GameResult::Running, 1, 0xFF5140},
        {"draw", GameMode::PlayPersona, GameResult::Draw, 0, 0x91D1FF},
        {"persona won", GameMode::PlayPersona, GameResult::SecondWins, 0, 0xFF5140},
        {"user won", GameMode::PlayPersona, GameResult::FirstWins, 0, 0x9BEA9A},
        {"second player won", GameMode::TwoPlayers, GameResult::SecondWins, 0, 0x9BEA9A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameMode = c.mode;
        livePosition.result = c.result;
        livePosition.inCheck = c.inCheck;
        EXPECT_EQ(gameStateColour(), c.colour);
        paintFull(2000, 810);
        // Device columns 369 and 1630 are wholly under the lines at canvas x -0.5 and 1260.5.
        for (const int x : {369, 1630}) {
            const std::uint32_t expected = blendOver(expectedMargin(x, 400), c.colour, 120);
            EXPECT_TRUE(channelsNear(pixelAt(backBuffer.frame, x, 400), expected, 3))
                << std::hex << pixelAt(backBuffer.frame, x, 400) << " wanted " << expected;
        }
    }
}

TEST_F(FramePaint, BoardRepaintChangesNothingOutsideTheBoard)
{
    paintFull(2000, 810);
    const platform::PixelImage before = backBuffer.frame;
    // A full render now would recolour the edge lines; the board repaint must leave them.
    livePosition.result = GameResult::Draw;
    editorActive = 1;
    editorBoard = std::string(64, '.');
    editorBoard[0] = 'R';
    windowPointer.editorDragSource = 0;
    windowPointer.editorDragMoved = 1;
    windowPointer.editorDragPoint[0] = 100; // dragged off the board: the board is outlined in red
    windowPointer.editorDragPoint[1] = 400;
    boardDirty = 1;
    ASSERT_EQ(composeFrame(2000, 810).area, FrameArea::Whole);
    EXPECT_EQ(boardDirty, 0);
    // At scale 1 the canvas sits 370 pixels from the left; the board layer draws 4 units around the board.
    const int left = 370 + static_cast<int>(boardLeft);
    const int top = static_cast<int>(boardTop);
    const int side = static_cast<int>(boardSide);
    const PixelBox board{left - 4, top - 4, left + side + 4, top + side + 4};
    EXPECT_EQ(changedOutside(before, backBuffer.frame, board), 0);
    const std::uint32_t outline = pixelAt(backBuffer.frame, left - 3, 400);
    EXPECT_NE(outline, pixelAt(before, left - 3, 400));
    EXPECT_TRUE(channelsNear(outline, 0xFFFF5140, 3)) << std::hex << outline;

    paintFull(2000, 810);
    EXPECT_NE(pixelAt(backBuffer.frame, 369, 400), pixelAt(before, 369, 400));
}

TEST_F(FramePaint, BoardLayerHandsThePainterWhatItShows)
{
    const struct {
        const char* what;
        std::function<void()> setup;
        char onSquare20; // tells the three boards apart
        std::int32_t node;
        std::int32_t selection;
        std::int64_t animationStart;
    } cases[] = {
        {"live position", [] {}, 'p', 0, 52, 1234},
        {"previewed node, which slides nothing", [] { viewedNode = 1; }, 'N', 1, 52, 0},
        {"node without a position", [] { viewedNode = 2; }, 'p', 0, 52, 1234},
        {"position editor, its dragged piece off its square",
         [] {
             editorActive = 1;
             editorBoard = std::string(64, 'Q');
             windowPointer.editorDragSource = 3;
             windowPointer.editorDragMoved = 1;
         },
         'Q', 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        livePosition.board[20] = 'p';
        MoveNode node;
        node.hasPosition = 1;
        node.position.board[20] = 'N';
        moveTree.push_back(node);
        moveTree.push_back(MoveNode{});
        selectedSquare = 52;
        moveAnimationStart = 1234;
        boardFlipped = 1;
        c.setup();
        paintFull(1260, 810);
        // Both player bars, then the board, see the same thing.
        ASSERT_EQ(serviceCalls.drawnBoards.size(), 3u);
        EXPECT_EQ(serviceCalls.drawnBoards[2].painter, "drawBoard");
        for (const DrawnBoard& drawn : serviceCalls.drawnBoards) {
            EXPECT_EQ(drawn.board[20], c.onSquare20);
            EXPECT_EQ(drawn.node, c.node);
            EXPECT_EQ(drawn.selection, c.selection);
            EXPECT_EQ(drawn.animationStart, c.animationStart);
            EXPECT_TRUE(drawn.flipped);
            if (editorActive) {
                EXPECT_EQ(drawn.board[3], '.');
            }
        }
    }
}

TEST_F(FramePaint, IdleBoardRuleNamesEveryStateThatMovesOrWaits)
{
    EXPECT_TRUE(boardIdle());
    const std::function<void()> busy[] = {
        [] { screenState = ScreenState::Settings; },
        [] { textEntryBox.open = true; },
        [] { editorActive = 1; },
        [] { gameMode = GameMode::Analysis; },
        [] { viewedNode = 0; },
        [] { dragSquare = 52; },
        [] { windowPointer.rightDragSquare = 52; },
        [] { engineBusy = 1; },
        [] { livePosition.result = GameResult::FirstWins; },
        [] { serviceReplies.moveChooserOpen = true; },
        [] { jumpPath = {20}; },
        [] { userArrows.push_back({52, 36, 0xF5B638, "start"}); },
        [] { premoveQueue.emplace_back(12, 20); },
        [] { moveAnimationStart = 5; },
        [] { boardEffectSquare = 36; },
        [] { gameKind = GameKind::Checkers; },
        [] { selectedSquare = 81; },
    };
    for (std::size_t i = 0; i < std::size(busy); ++i) {
        SetUp();
        busy[i]();
        EXPECT_FALSE(boardIdle()) << "case " << i;
    }
    // An arrow on another position does not count.
    SetUp();
    userArrows.push_back({52, 36, 0xF5B638, "elsewhere"});
    selectedSquare = 80;
    EXPECT_TRUE(boardIdle());
}

TEST_F(FramePaint, SelectingOnAnIdleBoardRendersNothingAndShowsOnlyTheBoard)
{
    paintFull(1260, 810);
    EXPECT_EQ(backBuffer.plainFrame, 1);
    const platform::PixelImage composite = backBuffer.compositePixels;
    const platform::PixelImage before = backBuffer.frame;

    selectedSquare = 52; // square e2: its corner is (615, 567.5), 76.25 wide
    boardDirty = 1;
    const FrameUpdate update = composeFrame(1260, 810);
    EXPECT_EQ(update.area, FrameArea::Board);
    EXPECT_EQ(update.x, 307);
    EXPECT_EQ(update.y, 107);
    EXPECT_EQ(update.width, 617);
    EXPECT_EQ(update.height, 617);
    EXPECT_EQ(boardDirty, 0);
    EXPECT_EQ(backBuffer.overlayPending, 1);
    EXPECT_EQ(backBuffer.compositePixels.pixels, composite.pixels);
    EXPECT_EQ(changedOutside(before, backBuffer.frame, {307, 107, 924, 724}), 0);
    const std::uint32_t highlight = 0xFF309E45;
    EXPECT_TRUE(channelsNear(pixelAt(backBuffer.frame, 618, 600), highlight, 2))
        << std::hex << pixelAt(backBuffer.frame, 618, 600);
    EXPECT_FALSE(channelsNear(pixelAt(before, 618, 600), highlight, 20));

    // Frames without a change keep drawing the highlight over the copy.
    EXPECT_EQ(composeFrame(1260, 810).area, FrameArea::Whole);
    EXPECT_TRUE(channelsNear(pixelAt(backBuffer.frame, 618, 600), highlight, 2));
    EXPECT_EQ(backBuffer.compositePixels.pixels, composite.pixels);

    // A render with the selection clears the overlay; the board painter draws it from then on.
    serviceCalls.drawnBoards.clear();
    paintFull(1260, 810);
    EXPECT_EQ(backBuffer.overlayPending, 0);
    EXPECT_EQ(backBuffer.plainFrame, 0);
    ASSERT_FALSE(serviceCalls.drawnBoards.empty());
    EXPECT_EQ(serviceCalls.drawnBoards.back().selection, 52);
}

TEST_F(FramePaint, SelectingOnABusyBoardRendersTheBoardInstead)
{
    const std::function<void()> setups[] = {
        [] { gameKind = GameKind::Checkers; },
        [] { userArrows.push_back({52, 36, 0xF5B638, "start"}); },
        [] { premoveQueue.emplace_back(12, 20); },
        [] { gameMode = GameMode::Analysis; },
        [] { keyCursor = 10; }, // idle, but the last render was not plain
    };
    for (std::size_t i = 0; i < std::size(setups); ++i) {
        SCOPED_TRACE(i);
        SetUp();
        setups[i]();
        paintFull(1260, 810);
        selectedSquare = 52;
        boardDirty = 1;
        serviceCalls.drawnBoards.clear();
        EXPECT_EQ(composeFrame(1260, 810).area, FrameArea::Whole);
        EXPECT_EQ(boardDirty, 0);
        EXPECT_EQ(backBuffer.overlayPending, 0);
        // The board is rendered, its painter handed the selection.
        ASSERT_FALSE(serviceCalls.drawnBoards.empty());
        EXPECT_EQ(serviceCalls.drawnBoards.back().selection, 52);
    }
}

TEST_F(FramePaint, ToastsShowOnlyWithinTheirTimeOnTheGameScreen)
{
    loadFailureTime = 50000;
    EXPECT_TRUE(loadFailureToastVisible(53999));
    EXPECT_FALSE(loadFailureToastVisible(54000));
    promotionToastTime = 50000;
    EXPECT_TRUE(promotionToastVisible(53199));
    EXPECT_FALSE(promotionToastVisible(53200));
    promotionToastTime = 0;
    EXPECT_FALSE(promotionToastVisible(100));

    struct Case {
        const char* name;
        ScreenState screen;
        GameKind kind;
        std::int64_t loadAge; // ms since the tick; -1 never
        std::int64_t promotionAge;
        bool loadShown, promotionShown;
    };
    const Case cases[] = {
        {"fresh toasts in shogi", ScreenState::Game, GameKind::Shogi, 1000, 1000, true, true},
        {"must-promote only in shogi", ScreenState::Game, GameKind::Chess, 1000, 1000, true, false},
        {"both expired", ScreenState::Game, GameKind::Shogi, 6000, 5000, false, false},
        {"never", ScreenState::Game, GameKind::Shogi, -1, -1, false, false},
        {"not on a full page", ScreenState::Settings, GameKind::Shogi, 1000, 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        screenState = c.screen;
        gameKind = c.kind;
        boardWidth = c.kind == GameKind::Shogi ? 9 : 8;
        paintFull(1260, 810);
        const platform::PixelImage plain = backBuffer.frame;
        if (c.loadAge >= 0) loadFailureTime = now() - c.loadAge;
        if (c.promotionAge >= 0) promotionToastTime = now() - c.promotionAge;
        paintFull(1260, 810);
        // Inside each panel, left of its text.
        EXPECT_EQ(pixelAt(backBuffer.frame, 334, 150) != pixelAt(plain, 334, 150), c.loadShown);
        EXPECT_EQ(pixelAt(backBuffer.frame, 334, 676) != pixelAt(plain, 334, 676), c.promotionShown);
        if (c.loadShown && c.promotionShown) writeFrame("toasts");
    }
}

TEST_F(FramePaint, MinimisedWindowPaintsNothing)
{
    paintFull(1260, 810);
    const platform::PixelImage before = backBuffer.frame;
    const std::pair<int, int> sizes[] = {{0, 0}, {0, 500}, {500, 0}};
    for (const auto& [width, height] : sizes) {
        sceneDirty = 1;
        EXPECT_EQ(composeFrame(width, height).area, FrameArea::Nothing);
        EXPECT_EQ(sceneDirty, 1);
        EXPECT_EQ(backBuffer.width, 1260);
        EXPECT_EQ(backBuffer.frame.pixels, before.pixels);
        EXPECT_EQ(canvasPlace.scale, 1.0f);
    }
}

TEST_F(FramePaint, TextEntryPromptLeavesOnlyItsButtonsToHit)
{
    struct Case {
        TextEntryKind kind;
        std::vector<CommandId> buttons;
        float insideX, insideY; // a point of the last button
    };
    const Case cases[] = {
        {TextEntryKind::PositionText, {90, 91}, 700, 500},
        {TextEntryKind::PlayerNames, {90, 92, 91}, 800, 520},
        {TextEntryKind::TeamNames, {90, 92, 91}, 800, 520},
        {TextEntryKind::Invitation, {90, 91}, 700, 520},
        {TextEntryKind::Alias, {90, 91}, 700, 520},
    };
    paintFull(1260, 810);
    EXPECT_EQ(hitTest(400, 30), 0); // the chess tab, while no box is open
    textEntryBox.open = true;
    enteredNames = {u"Ada", u"Bo"};
    positionEntryMode = 1;
    // Sizes outermost: the margin pattern is made once per size.
    const std::pair<int, int> sizes[] = {{2000, 810}, {630, 405}, {1260, 1400}};
    for (const auto& [width, height] : sizes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " at " << width << " x " << height);
            textEntryKind = c.kind;
            paintFull(width, height);
            std::vector<CommandId> registered;
            for (const HitRegion& region : hitRegions) registered.push_back(region.command);
            EXPECT_EQ(registered, c.buttons);
            EXPECT_EQ(hitTest(400, 30), -1); // where the game tabs are
            // A press at the button's place in window pixels finds it.
            windowPointFromEvent(windowPointer, deviceX(c.insideX), deviceY(c.insideY));
            EXPECT_EQ(hitTest(static_cast<float>(windowPointer.pointerX), static_cast<float>(windowPointer.pointerY)), c.buttons.back());
            // The panel sits at its scaled place.
            EXPECT_TRUE(channelsNear(pixelAt(backBuffer.frame, deviceX(310), deviceY(290)), 0xFF121619, 2))
                << std::hex << pixelAt(backBuffer.frame, deviceX(310), deviceY(290));
            if (width == 2000) writeFrame("prompt_kind" + std::to_string(static_cast<int>(c.kind)));
        }
    }
    // Nothing of the scene moves under the prompt.
    EXPECT_EQ(backBuffer.frame.pixels, backBuffer.compositePixels.pixels);
}

TEST_F(FramePaint, AddedNamesLineListsTheLastSix)
{
    EXPECT_EQ(addedNamesLine({u"Ada"}), u"✓  Added (1):  Ada");
    EXPECT_EQ(addedNamesLine({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}),
              u"✓  Added (8):  c · d · e · f · g · h");
}

TEST_F(FramePaint, LinkBannerSaysWhoPlaysAndHowTheConnectionFares)
{
    linkPlayerNames = {u"Ada", u"Bo"};
    struct Case {
        const char* name;
        LinkBannerState state;
        std::u16string text;
    };
    const Case cases[] = {
        {"hosting", {true, false, 0, -1, 3, false, false}, u"⚡  Hosting on  ·  3"},
        {"client connected", {false, true, 2, 41, 0, false, false}, u"⚡  Connected  41 ms"},
        {"client connected, no round trip yet", {false, true, 2, -1, 0, false, false}, u"⚡  Connected"},
        {"connected game at the board", {false, true, 2, 41, 0, true, true}, u""},
        {"watching while reconnecting", {false, true, 3, 41, 0, true, false},
         u"⚡  Ada  —  Bo   ◉   ·   Reconnecting…"},
        {"hosting a game", {true, false, 0, -1, 2, true, true}, u"⚡  Ada  —  Bo"},
        {"state out of range", {false, true, 9, -1, 0, false, false}, u"⚡  Connection lost"},
        {"idle client", {false, true, 0, -1, 0, false, false}, u"⚡  Tovrin Link"},
    };
    for (const Case& c : cases) EXPECT_EQ(linkBannerText(c.state), c.text) << c.name;
}

TEST_F(FramePaint, GlowGoesOnTheShownFrameOnlyOnTheGameScreen)
{
    motionLevel = 100;
    paintFull(1260, 810);
    EXPECT_TRUE(glowPointsReady);
    EXPECT_NE(backBuffer.frame.pixels, backBuffer.compositePixels.pixels);
    // The composite keeps the unglowed scene, so the glow is never added twice.
    const platform::PixelImage composite = backBuffer.compositePixels;
    composeFrame(1260, 810);
    EXPECT_EQ(backBuffer.compositePixels.pixels, composite.pixels);

    const std::function<void()> quiet[] = {
        [] { screenState = ScreenState::Settings; },
        [] { textEntryBox.open = true; },
        [] { motionLevel = 50; },
        [] { reducedMotion = 1; },
    };
    for (std::size_t i = 0; i < std::size(quiet); ++i) {
        SetUp();
        motionLevel = 100;
        quiet[i]();
        paintFull(1260, 810);
        EXPECT_EQ(backBuffer.frame.pixels, backBuffer.compositePixels.pixels) << "case " << i;
    }
}

std::int64_t slowClockNow = 0;
std::int64_t slowClock()
{
    return slowClockNow;
}

// The slow layer (here the thinking ring stands for it) is drawn only every 50 ms of the session's
// clock, but in every frame while it moves fast and after a render; the moving layer (here the
// board effects) in every frame.
TEST_F(FramePaint, SlowLayerIsDrawnAtItsOwnStepAndMovingLayerEveryFrame)
{
    std::int64_t (*const savedClock)() = sessionClock;
    sessionClock = slowClock;
    motionLevel = 100;
    struct Frame {
        std::int64_t moment;
        bool render;
        bool fast;
        bool slowDrawn;
    };
    const Frame frames[] = {
        {1000, true, false, true},   {1017, false, false, false}, {1033, false, false, false},
        {1050, false, false, true},  {1067, false, false, false}, {1083, false, true, true},
        {1100, false, true, true},   {1117, false, false, false}, {1125, true, false, true},
        {1142, false, false, false}, {1175, false, false, true},
    };
    for (const Frame& frame : frames) {
        slowClockNow = frame.moment;
        serviceReplies.orbMovesFast = frame.fast;
        serviceCalls.painters.clear();
        if (frame.render) sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
        const auto drawn = [](const char* painter) {
            return std::count(serviceCalls.painters.begin(), serviceCalls.painters.end(), std::string(painter));
        };
        EXPECT_EQ(drawn("drawThinkingRing"), frame.slowDrawn ? 1 : 0) << "at " << frame.moment;
        EXPECT_EQ(drawn("drawEffects"), 1) << "at " << frame.moment;
    }
    serviceReplies.orbMovesFast = false;
    sessionClock = savedClock;
}
} // namespace
