#include "shell/window_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "shell/board_seams.h"
#include "shell/draw/back_buffer.h"
#include "shell/draw/backdrop_glow.h"
#include "shell/draw/canvas.h"
#include "shell/draw/chrome.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"
#include "shell/draw/toolkit_maths.h"
#include "shell/frame_changes.h"
#include "shell/frame_glow.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/scene_paint.h"
#include "shell/screen_seams.h"
#include "shell/text_entry.h"
#include "shell/text_entry_prompt.h"
#include "shell/window_procedure.h"

namespace {
constexpr std::uint32_t selectionOutline = 0x309E45;
constexpr std::uint32_t selectionCorners = 0xFDFAD9;
constexpr std::uint32_t keyCursorColour = 0xFFF5DF;
constexpr std::uint32_t bluePadCursor = 0x1870C0; // pads 0 and 2
constexpr std::uint32_t redPadCursor = 0xDF3230;  // pads 1 and 3
constexpr std::int64_t lowTimeMs = 10000;
constexpr std::int32_t firstHandSquare = 81;

// Tiles where the frame differs from the composite: the moving layer and the selection overlay of
// the last frame, and the slow layer as last drawn. Also the tiles the last composed frame may have
// changed against the one before.
TileSet layerTiles{frameTileWidth, frameTileHeight};
TileSet slowTiles{frameTileWidth, frameTileHeight};
TileSet candidateTiles{frameTileWidth, frameTileHeight};
// Tiles holding glow points, and those the glow changed this frame.
TileSet glowTiles{frameTileWidth, frameTileHeight};
TileSet glowChangedTiles{frameTileWidth, frameTileHeight};
GlowTable glowNow;
// What glowNow was made for.
struct GlowKey {
    std::uint64_t moment = 0;
    GlowMood mood = GlowMood::Calm;
    BoardEffectKind pulseKind = BoardEffectKind::None;
    std::uint64_t pulseTick = 0;
    bool operator==(const GlowKey&) const = default;
};
GlowKey glowKey{~std::uint64_t{0}};
// The frame the layer tiles were kept for.
std::uint64_t layerFrameSerial = 0;
// The slow layer is drawn again only every slowLayerStepMs while it moves slowly (its parts move a
// pixel or two in that time), and in every frame while it moves fast. The frame holds it from
// slowDrawnAt on, unless forgotten.
constexpr std::uint64_t slowLayerStepMs = 50;
bool slowKnown = false;
std::uint64_t slowDrawnAt = 0;
// The tiles the last render may have changed in the composite.
TileSet renderedTiles;

bool anyPadConnected()
{
    return std::any_of(padConnected.begin(), padConnected.end(), [](const auto& pad) { return pad.load() != 0; });
}

bool arrowsOnLivePosition()
{
    return std::any_of(userArrows.begin(), userArrows.end(),
                       [](const UserArrow& arrow) { return arrow.positionText == livePosition.positionText; });
}

// Draws on the image with the canvas placed as the window shows it.
void paintPlaced(platform::PixelImage& image, const std::function<void()>& painter)
{
    paintInto(image, [&] {
        translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
        scaleCanvas(canvasPlace.scale, canvasPlace.scale);
        painter();
    });
}

// The same on the shown frame, marking the tiles it drew on in tiles.
std::vector<platform::DrawnExtent> layerBoxes;
void paintLayer(const std::function<void()>& painter, TileSet& tiles)
{
    const bool drew = paintIntoTracked(
        backBuffer.frame,
        [&] {
            translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
            scaleCanvas(canvasPlace.scale, canvasPlace.scale);
            painter();
        },
        layerBoxes);
    if (!drew) return;
    for (const platform::DrawnExtent& box : layerBoxes) markTiles(tiles, {box.x, box.y, box.width, box.height});
}

bool anyShared(const TileSet& a, const TileSet& b)
{
    if (a.marked.size() != b.marked.size()) return true;
    for (std::size_t i = 0; i < a.marked.size(); ++i)
        if (a.marked[i] && b.marked[i]) return true;
    return false;
}

// The tiles holding glow points, made again whenever the points are.
void markGlowTiles()
{
    resetTiles(glowTiles, backBuffer.width, backBuffer.height);
    const auto width = static_cast<std::uint32_t>(backBuffer.width);
    for (const GlowPoint& point : glowPoints) {
        const auto x = static_cast<int>(point.pixel % width);
        const auto y = static_cast<int>(point.pixel / width);
        markTiles(glowTiles, {x, y, 1, 1});
    }
}

// The clip of a board-only render in device pixels, out to whole pixels and one more.
platform::WindowRect boardClipPixels()
{
    const float scale = canvasPlace.scale;
    const float left = canvasPlace.offsetX + static_cast<float>(boardLeft - 4) * scale;
    const float top = canvasPlace.offsetY + static_cast<float>(boardTop - 4) * scale;
    const float side = static_cast<float>(boardSide + 8) * scale;
    const int x = static_cast<int>(std::floor(left)) - 1;
    const int y = static_cast<int>(std::floor(top)) - 1;
    return {x, y, static_cast<int>(std::ceil(left + side)) + 1 - x, static_cast<int>(std::ceil(top + side)) + 1 - y};
}

void renderComposite(bool idle)
{
    backBuffer.overlayPending = 0;
    backBuffer.plainFrame = idle && selectedSquare < 0 && keyCursor < 0 && !anyPadConnected();
    const bool boardOnly = !sceneDirty && screenState == ScreenState::Game && !textEntryOpen() &&
                           !moveChooserOpen() && windowPointer.rightDragSquare < 0;
    if (boardOnly) {
        paintPlaced(backBuffer.compositePixels, [] {
            clipCanvasRect(boardLeft - 4, boardTop - 4, boardSide + 8, boardSide + 8);
            drawBoardLayer(false);
        });
        const platform::WindowRect clip = boardClipPixels();
        resetTiles(renderedTiles, backBuffer.width, backBuffer.height);
        markTiles(renderedTiles, clip);
        forgetSceneTiles(clip);
    } else {
        renderScene(
            backBuffer.compositePixels,
            [] {
                translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
                scaleCanvas(canvasPlace.scale, canvasPlace.scale);
                drawScene();
                if (textEntryOpen()) drawTextEntryPrompt();
            },
            renderedTiles);
    }
    boardDirty = 0;
    sceneDirty = 0;
}

// The board in client pixels, with room for what is drawn just beyond its edges.
FrameUpdate boardArea(int width, int height)
{
    const float scale = canvasPlace.scale;
    const int left = std::max(0, static_cast<int>(std::floor(canvasPlace.offsetX + boardLeft * scale)) - 3);
    const int top = std::max(0, static_cast<int>(std::floor(canvasPlace.offsetY + boardTop * scale)) - 3);
    const int right = std::min(width, static_cast<int>(std::ceil(canvasPlace.offsetX + (boardLeft + boardSide) * scale)) + 4);
    const int bottom = std::min(height, static_cast<int>(std::ceil(canvasPlace.offsetY + (boardTop + boardSide) * scale)) + 4);
    return {FrameArea::Board, left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void copyToFrame(const FrameUpdate& area)
{
    const std::uint32_t* from = backBuffer.compositePixels.pixels.data();
    std::uint32_t* to = backBuffer.frame.pixels.data();
    const auto stride = static_cast<std::size_t>(backBuffer.width);
    for (int row = area.y; row < area.y + area.height; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(area.x);
        std::memcpy(to + start, from + start, static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
    }
}

bool continuesJumpPath(const LegalMove& move)
{
    if (jumpPath.empty()) return true;
    return move.path.size() > jumpPath.size() && std::equal(jumpPath.begin(), jumpPath.end(), move.path.begin());
}

void drawLegalTargets(float size)
{
    const std::int32_t cells = boardWidth * boardWidth;
    const std::size_t reached = jumpPath.size();
    for (const LegalMove& move : livePosition.legalMoves) {
        if (move.from != selectedSquare || !continuesJumpPath(move)) continue;
        const std::int32_t target =
            gameKind == GameKind::Checkers && move.path.size() > reached ? move.path[reached] : move.to;
        if (target < 0 || target >= cells) continue;
        const CanvasPoint corner = boardCellCorner(target);
        const float cx = corner.x + 0.5f * size;
        const float cy = corner.y + 0.5f * size;
        if (livePosition.board[static_cast<std::size_t>(target)] == '.')
            drawTargetMarker(cx, cy, size, highContrast != 0);
        else
            drawCaptureMarker(cx, cy, size, highContrast != 0);
    }
}

void drawSelectionOverlay()
{
    const std::int32_t cells = boardWidth * boardWidth;
    const float size = boardCellSize();
    if (selectedSquare >= 0 && selectedSquare < cells) {
        const CanvasPoint corner = boardCellCorner(selectedSquare);
        strokeRect(corner.x + 2, corner.y + 2, size - 4, size - 4, selectionOutline, 4);
        strokeCornerBrackets(corner.x, corner.y, size, 3, 0.28f * size, selectionCorners, 3);
        if (showLegalMoves && !isEngineTurn()) drawLegalTargets(size);
    }
    if (keyCursor >= 0 && keyCursor < cells) {
        const CanvasPoint corner = boardCellCorner(keyCursor);
        drawSquareCursor(corner.x, corner.y, size, keyCursorColour);
    }
    for (std::size_t pad = 0; pad < padCursors.size(); ++pad) {
        const std::int32_t square = padCursors[pad];
        if (!padConnected[pad].load() || square < 0 || square >= cells) continue;
        const CanvasPoint corner = boardCellCorner(square);
        drawSquareCursor(corner.x, corner.y, size, pad % 2 == 0 ? bluePadCursor : redPadCursor);
    }
}

GlowMood glowMood()
{
    if (livePosition.result != GameResult::Running) return GlowMood::Decided;
    if (livePosition.inCheck) return GlowMood::Check;
    const std::size_t mover = livePosition.sideToMove == 1 ? 1 : 0;
    if (timeControlOn && gameMode != GameMode::Analysis && currentNode != 0 && clockMs[mover] + byoyomiMs < lowTimeMs)
        return GlowMood::LowTime;
    return GlowMood::Calm;
}

bool glowRunsNow()
{
    return screenState == ScreenState::Game && !textEntryOpen() &&
           backdropGlowRuns(0, false, motionLevel, reducedMotion != 0);
}

// The frame's glow follows the moment; only the points whose value changed are written, with
// those of the tiles this frame took back from the composite (restored).
void refreshGlow(const TileSet& restored)
{
    if (!glowPointsReady || !tilesFit(glowTiles, backBuffer.frame)) {
        if (!glowPointsReady)
            collectGlowPoints(backBuffer.compositePixels.pixels.data(), backBuffer.width, backBuffer.height,
                              canvasPlace.offsetX, canvasPlace.offsetY, canvasPlace.scale);
        markGlowTiles();
        indexFrameGlow(glowTiles, backBuffer.width, backBuffer.height);
    }
    // The table is made again only for another moment or mood.
    const auto pulseTick = static_cast<std::uint64_t>(boardEffectTick);
    const GlowKey key{glowMoment(boardEffectKind, pulseTick, static_cast<std::uint64_t>(sessionNow())), glowMood(),
                      boardEffectKind, pulseTick};
    if (!(key == glowKey)) {
        glowTableAt(glowNow, key.mood, key.pulseKind, key.pulseTick, key.moment);
        glowKey = key;
    }
    refreshFrameGlow(backBuffer.frame, backBuffer.compositePixels, restored, glowNow, glowChangedTiles);
}

bool layersRun()
{
    return screenState == ScreenState::Game && !textEntryOpen();
}

// Whether the slow layer is drawn again this frame, given the tiles the frame takes back from the
// composite: when the frame does not hold it, after a render, when it moves fast or its step is
// up, and when anything else would wipe or change pixels under it.
bool slowLayerDue(bool rendering, const TileSet& restored, std::uint64_t now)
{
    if (!slowKnown || rendering || !layersRun() || now - slowDrawnAt >= slowLayerStepMs || slowLayerMovesFast())
        return true;
    return anyShared(restored, slowTiles) || (glowRunsNow() && anyShared(glowTiles, slowTiles));
}

void drawPerFrameLayers(const TileSet& restored, bool slowDue, std::uint64_t now)
{
    if (slowDue) resetTiles(slowTiles, backBuffer.width, backBuffer.height);
    if (!layersRun()) return;
    if (glowRunsNow()) refreshGlow(restored);
    if (slowDue) {
        if (effectsEnabled(motionLevel, reducedMotion != 0)) paintLayer(drawSlowLayer, slowTiles);
        slowKnown = true;
        slowDrawnAt = now;
    }
    if (effectsEnabled(motionLevel, reducedMotion != 0) || dragSquare >= 0) paintLayer(drawMovingLayer, layerTiles);
}
} // namespace

bool boardIdle()
{
    return screenState == ScreenState::Game && !textEntryOpen() && !editorActive && gameMode != GameMode::Analysis &&
           viewedNode < 0 && dragSquare < 0 && windowPointer.rightDragSquare < 0 && !engineBusy &&
           livePosition.result == GameResult::Running && !moveChooserOpen() && jumpPath.empty() &&
           !arrowsOnLivePosition() && premoveQueue.empty() && moveAnimationStart == 0 && boardEffectSquare < 0 &&
           gameKind != GameKind::Checkers && selectedSquare < firstHandSquare;
}

FrameUpdate composeFrame(int width, int height)
{
    if (width < 1 || height < 1) return {};
    canvasPlace = canvasPlacement(width, height);
    clientWidth = width;
    clientHeight = height;
    if (ensureBackBuffer(width, height)) sceneDirty = 1;
    if (backBuffer.frame.pixels.empty() || backBuffer.compositePixels.pixels.empty()) return {};

    const bool idle = boardIdle();
    const bool shortcut = idle && boardDirty && !sceneDirty && backBuffer.plainFrame;
    if (shortcut) {
        backBuffer.overlayPending = 1;
        boardDirty = 0;
    }
    const bool rendering = sceneDirty || boardDirty;
    if (rendering) renderComposite(idle);

    const FrameUpdate whole{FrameArea::Whole, 0, 0, width, height};
    const FrameUpdate board = boardArea(width, height);
    // Between renders the frame differs from the composite only in the tiles the layers drew on
    // and in the glow: the tiles of the last frame's moving layer are cleared, and the slow layer's
    // when it is drawn again; only they, this frame's layers and the glow points whose value changes can
    // change on screen.
    const auto now = static_cast<std::uint64_t>(sessionNow());
    const bool layersKnown = tilesFit(layerTiles, backBuffer.frame) && tilesFit(slowTiles, backBuffer.frame) &&
                             layerFrameSerial == backBuffer.frame.serial;
    if (!layersKnown) {
        forgetFrameGlow();
        slowKnown = false;
    }
    bool slowDue = true;
    if (shortcut) {
        // The layers stay outside the board; the board is cleared of them.
        if (!layersKnown) resetTiles(layerTiles, width, height, true);
        resetTiles(candidateTiles, width, height, true);
        copyToFrame(board);
        slowKnown = false;
    } else if (layersKnown && (!rendering || tilesFit(renderedTiles, backBuffer.frame))) {
        // Only the tiles the render changed and those the last layers drew on differ, and the
        // glow's when it stops.
        candidateTiles = layerTiles;
        if (rendering) markTiles(candidateTiles, renderedTiles);
        if (frameGlowShown() && !glowRunsNow()) {
            markTiles(candidateTiles, glowTiles);
            forgetFrameGlow();
        }
        slowDue = slowLayerDue(rendering, candidateTiles, now);
        if (slowDue) markTiles(candidateTiles, slowTiles);
        copyTiles(backBuffer.compositePixels, backBuffer.frame, candidateTiles);
        resetTiles(layerTiles, width, height);
    } else {
        resetTiles(candidateTiles, width, height, true);
        copyToFrame(whole);
        forgetFrameGlow();
        slowKnown = false;
        resetTiles(layerTiles, width, height);
    }
    layerFrameSerial = backBuffer.frame.serial;
    if (backBuffer.overlayPending) paintLayer(drawSelectionOverlay, layerTiles);
    if (shortcut) return board;
    resetTiles(glowChangedTiles, width, height);
    drawPerFrameLayers(candidateTiles, slowDue, now);
    markTiles(candidateTiles, layerTiles);
    if (slowDue) markTiles(candidateTiles, slowTiles);
    markTiles(candidateTiles, glowChangedTiles);
    return whole;
}

namespace {
std::vector<platform::WindowRect> changedRects;

void presentWhole(platform::NativeWindow* window)
{
    platform::presentNativeWindow(window, backBuffer.frame);
    backBuffer.shown = backBuffer.frame;
}
} // namespace

void paintWindow(platform::NativeWindow* window)
{
    int width = 0;
    int height = 0;
    platform::nativeWindowSize(window, width, height);
    windowInvalid = 0;
    // A whole new scene (or a window whose pixels are not known) is sent whole; anything else only
    // where the frame differs from what the window shows.
    const bool wholeScene = sceneDirty || width != backBuffer.width || height != backBuffer.height;
    if (composeFrame(width, height).area == FrameArea::Nothing) return;
    if (wholeScene || backBuffer.shown.pixels.size() != backBuffer.frame.pixels.size()) {
        presentWhole(window);
        return;
    }
    takeFrameChanges(backBuffer.frame, backBuffer.shown, candidateTiles, changedRects);
    if (!changedRects.empty()) platform::presentNativeWindowRects(window, backBuffer.frame, changedRects);
}

void showWindowWithFirstFrame(platform::NativeWindow* window)
{
    int width = 0;
    int height = 0;
    platform::nativeWindowSize(window, width, height);
    windowInvalid = 0;
    const FrameArea area = composeFrame(width, height).area;
    platform::showNativeWindow(window);
    if (area != FrameArea::Nothing) presentWhole(window);
}
