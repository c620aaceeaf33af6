#include "shell/scene_paint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "records/position_editor.h"
#include "records/record_import.h"
#include "shell/draw/background_art.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/draw/shapes.h"
#include "shell/draw/shared_rows.h"
#include "shell/link_client_seams.h"
#include "shell/draw/toolkit_maths.h"
#include "shell/game_state_colour.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"
#include "shell/window_procedure.h"

platform::PixelImage staticLayerBitmap;
MarginPattern marginPattern;
int clientWidth = 0;
int clientHeight = 0;

namespace {
constexpr std::uint32_t gold = 0xFFC377;
constexpr std::uint32_t red = 0xFF5140;
constexpr int marginDarkAlpha = 150;
constexpr int edgeLineAlpha = 120;
constexpr std::int64_t loadToastMs = 3999;
constexpr std::int64_t promotionToastMs = 3199;
constexpr float editorDragOpacity = 0.62f;

void rebuildMarginPattern(const MarginPatternKey& key)
{
    const int width = key.width / 2 + 1;
    const int height = key.height / 2 + 1;
    marginPattern.image = platform::makePixelImage(width, height);
    marginPattern.key = key;
    // The first frame waits for the pattern, so a few threads share its rows.
    forEachRowShared(height, [&key, width](int j) {
        const auto start = static_cast<std::size_t>(j) * static_cast<std::size_t>(width);
        std::uint32_t* pixel = marginPattern.image.pixels.data() + start;
        const int y = key.top + 2 * j;
        for (int i = 0; i < width; ++i) {
            const int x = key.left + 2 * i;
            const bool inside = x >= 0 && x < canvasWidth && y >= 0 && y < canvasHeight;
            *pixel++ = 0xFF000000u | (inside ? darkInk : backgroundPixel(x, y, false));
        }
    });
}

// The margins around the canvas, in canvas units, for a client whose origin is (left, top) and
// whose size is (width, height).
struct Margins {
    float rects[4][4];
};

Margins marginsOf(float left, float top, float width, float height)
{
    return {{{left, top, -left, height},
             {canvasWidth, top, width + left - canvasWidth, height},
             {0, top, canvasWidth, -top},
             {0, canvasHeight, canvasWidth, height + top - canvasHeight}}};
}

// The finished margins at the client's size: the buffer as cleared for a render, the pattern drawn
// in the margins and darkened.
void buildMargins(float left, float top, float width, float height)
{
    marginPattern.margins = paintToImage(clientWidth, clientHeight, [&] {
        clearCanvas(darkInk, 255);
        translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
        scaleCanvas(canvasPlace.scale, canvasPlace.scale);
        const Margins margins = marginsOf(left, top, width, height);
        for (const auto& m : margins.rects) {
            if (!(m[2] > 0) || !(m[3] > 0)) continue;
            saveCanvasState();
            clipCanvasRect(m[0], m[1], m[2], m[3]);
            drawImageRect(marginPattern.image, left, top, 2.0f * static_cast<float>(marginPattern.image.width),
                          2.0f * static_cast<float>(marginPattern.image.height), platform::ImageFilter::Nearest);
            restoreCanvasState();
        }
        for (const auto& m : margins.rects) fillRect(m[0], m[1], m[2], m[3], darkerInk, marginDarkAlpha);
    });
    platform::markOpaqueIfSo(marginPattern.margins);
    marginPattern.marginsWidth = clientWidth;
    marginPattern.marginsHeight = clientHeight;
    marginPattern.marginsOpacity = globalOpacity;
}

// The backdrop continues around the canvas, darkened, with edge lines in the game's colour.
void drawLetterbox()
{
    const float scale = canvasPlace.scale;
    if (!(scale > 0.0f) || (canvasPlace.offsetX <= 1.0f && canvasPlace.offsetY <= 1.0f)) return;
    const float left = -canvasPlace.offsetX / scale;
    const float top = -canvasPlace.offsetY / scale;
    const float width = static_cast<float>(clientWidth) / scale;
    const float height = static_cast<float>(clientHeight) / scale;
    const MarginPatternKey key{static_cast<int>(width) + 1, static_cast<int>(height) + 1,
                               static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))};
    if (marginPattern.image.pixels.empty() || key != marginPattern.key) {
        rebuildMarginPattern(key);
        marginPattern.margins = {};
    }
    if (marginPattern.margins.pixels.empty() || marginPattern.marginsWidth != clientWidth ||
        marginPattern.marginsHeight != clientHeight || marginPattern.marginsOpacity != globalOpacity) {
        buildMargins(left, top, width, height);
    }
    // Copied in whole device pixels, the edge pixels the canvas shares included; the opaque static
    // layer is drawn over the canvas afterwards.
    const float right = canvasPlace.offsetX + canvasWidth * scale;
    const float bottom = canvasPlace.offsetY + canvasHeight * scale;
    const float client[2] = {static_cast<float>(clientWidth), static_cast<float>(clientHeight)};
    const float copies[4][4] = {{0, 0, std::ceil(canvasPlace.offsetX), client[1]},
                                {std::floor(right), 0, client[0] - std::floor(right), client[1]},
                                {0, 0, client[0], std::ceil(canvasPlace.offsetY)},
                                {0, std::floor(bottom), client[0], client[1] - std::floor(bottom)}};
    saveCanvasState();
    resetCanvasTransform();
    for (const auto& c : copies) {
        if (!(c[2] > 0) || !(c[3] > 0)) continue;
        saveCanvasState();
        clipCanvasRect(c[0], c[1], c[2], c[3]);
        drawImageRect(marginPattern.margins, 0, 0, client[0], client[1], platform::ImageFilter::Nearest);
        restoreCanvasState();
    }
    restoreCanvasState();

    const std::uint32_t colour = gameStateColour();
    drawLine(-0.5f, 0, -0.5f, canvasHeight, colour, 1.5f, edgeLineAlpha);
    drawLine(canvasWidth + 0.5f, 0, canvasWidth + 0.5f, canvasHeight, colour, 1.5f, edgeLineAlpha);
}

// The backdrop of a full render as the window shows it: everything a render draws before the
// panels, which changes only with the window size, the canvas placement and the edge colour.
struct BackdropKey {
    int width = 0;
    int height = 0;
    float offsetX = 0;
    float offsetY = 0;
    float scale = 0;
    std::uint32_t edgeColour = 0;
    std::uint64_t staticSerial = 0;

    bool operator==(const BackdropKey&) const = default;
};

struct KeptBackdrop {
    BackdropKey key;
    platform::PixelImage image;
};
KeptBackdrop keptBackdrop;

void paintBackdrop()
{
    clearCanvas(darkInk, 255);
    drawLetterbox();
    drawImageScaledCached(staticLayerBitmap, 0, 0, canvasWidth, canvasHeight);
}

void paintPlacedBackdrop(platform::PixelImage& image)
{
    paintInto(image, [] {
        translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
        scaleCanvas(canvasPlace.scale, canvasPlace.scale);
        paintBackdrop();
    });
}
void drawFocusOutlines()
{
    if (focusedCommand < 0) return;
    for (const HitRegion& region : hitRegions) {
        if (region.command != focusedCommand) continue;
        const float x = region.x - 2.0f;
        const float y = region.y - 2.0f;
        strokeRect(x, y, region.width + 4.0f, region.height + 4.0f, darkerInk, 5.0f);
        strokeRect(x, y, region.width + 4.0f, region.height + 4.0f, gold, 2.5f);
    }
}

void drawToast(float y, std::uint32_t fill, std::uint32_t outline, const std::u16string& text, float size)
{
    fillChamferedRect(330, y, 570, 52, fill, 245, 8);
    strokeChamferedRect(330, y, 570, 52, outline, 2, 8, 255);
    drawText(text, 340, y, 550, 52, size, creamText, AlignCentre, true, true, false);
}

// The board and, when asked, the player bars above and below it.
void drawBoardWithBars(const BoardView& view, bool withPlayerBars)
{
    if (withPlayerBars) {
        // Checkers' first side starts at the top of the board; the others start at the bottom.
        std::int32_t top = view.flipped ? 0 : 1;
        if (view.kind == GameKind::Checkers) top = 1 - top;
        drawPlayerBar(view, top, 66);
        drawPlayerBar(view, 1 - top, 752);
    }
    drawBoard(view);
}

bool validNode(std::int32_t node)
{
    return node >= 0 && node < static_cast<std::int32_t>(moveTree.size()) && moveTree[node].hasPosition;
}

// The live game's board: its position, or that of a previewed node, which slides nothing.
BoardView liveBoardView()
{
    const bool preview = validNode(viewedNode);
    return {preview ? moveTree[static_cast<std::size_t>(viewedNode)].position : livePosition,
            preview ? viewedNode : currentNode,
            selectedSquare,
            gameKind,
            boardWidth,
            boardFlipped != 0,
            preview ? 0 : moveAnimationStart};
}

bool darkCheckersCell(std::int32_t square)
{
    return (square / 8 + square % 8) % 2 == 1;
}

void drawEditorDrag()
{
    if (!windowPointer.editorDragMoved || (windowPointer.editorDragSource < 0 && !paletteDragActive)) return;
    char letter = '.';
    bool promoted = false;
    if (windowPointer.editorDragSource >= 0) {
        if (windowPointer.editorDragSource < static_cast<std::int32_t>(editorBoard.size())) letter = editorBoard[windowPointer.editorDragSource];
        if (windowPointer.editorDragSource < boardCells) promoted = editorPromoted[windowPointer.editorDragSource] != 0;
    } else {
        const std::vector<PaletteEntry> palette = editorPalette();
        if (editorPaletteChoice >= 0 && editorPaletteChoice < static_cast<std::int32_t>(palette.size())) {
            letter = static_cast<char>(palette[editorPaletteChoice].letter);
            promoted = palette[editorPaletteChoice].promoted != 0;
        }
    }
    const float size = boardCellSize();
    const float x = windowPointer.editorDragPoint[0];
    const float y = windowPointer.editorDragPoint[1];
    const std::int32_t target = squareAtPoint(static_cast<int>(x), static_cast<int>(y));
    if (target >= 0) {
        const bool allowed = gameKind != GameKind::Checkers || darkCheckersCell(target);
        const CanvasPoint corner = boardCellCorner(target);
        strokeRect(corner.x + 2, corner.y + 2, size - 4, size - 4, allowed ? greenAccent : red, 3);
    } else if (windowPointer.editorDragSource >= 0) {
        // Dropping a board piece off the board deletes it.
        strokeRect(boardLeft - 3, boardTop - 3, boardSide + 6, boardSide + 6, red, 2);
    }
    if (letter == '.') return;
    globalOpacity = editorDragOpacity;
    drawPiece(gameKind, letter, promoted, x - 0.5f * size, y - 0.55f * size, size);
    globalOpacity = 1.0f;
}

void drawEditorBoard(bool withPlayerBars)
{
    PositionState edited;
    for (std::size_t i = 0; i < editorBoard.size() && i < edited.board.size(); ++i) edited.board[i] = editorBoard[i];
    edited.promoted = editorPromoted;
    edited.hand = editorHand;
    edited.sideToMove = editorSideToMove;
    if (windowPointer.editorDragMoved && windowPointer.editorDragSource >= 0 && windowPointer.editorDragSource < boardCells) {
        edited.board[static_cast<std::size_t>(windowPointer.editorDragSource)] = '.';
    }
    drawBoardWithBars({edited, 0, -1, gameKind, boardWidth, boardFlipped != 0, 0}, withPlayerBars);
    drawEditorDrag();
}

std::u16string numberText(long long n)
{
    return utf8ToWide(std::to_string(n));
}
} // namespace

CanvasPoint boardCellCorner(std::int32_t square)
{
    return boardCellCorner(square, boardWidth, boardFlipped != 0);
}

float boardCellSize()
{
    return boardCellSize(boardWidth);
}

bool loadFailureToastVisible(std::int64_t now)
{
    return now - loadFailureTime <= loadToastMs;
}

bool promotionToastVisible(std::int64_t now)
{
    return promotionToastTime != 0 && now - promotionToastTime <= promotionToastMs;
}

void buildStaticLayer()
{
    staticLayerBitmap = paintToImage(canvasWidth, canvasHeight, [] {
        drawWindowBackground();
        fillRect(302, 62, 626, 39, darkerInk, 248);
        fillRect(302, 748, 626, 44, darkerInk, 250);
        fillRect(278, boardTop - 1, 18, boardSide, darkerInk, 215);
        fillRect(boardLeft, 731, boardSide, 17, darkerInk, 215);
        drawHeader();
        drawBoardFrame();
        drawPortraitCard();
    });
    platform::markOpaqueIfSo(staticLayerBitmap);
}

namespace {
// While the scene fades the backdrop is painted afresh, and nothing of a render is kept.
bool backdropKeepable(const platform::PixelImage& target)
{
    return globalOpacity == 1.0f && target.width == clientWidth && target.height == clientHeight;
}

void ensureKeptBackdrop()
{
    const BackdropKey key{clientWidth, clientHeight, canvasPlace.offsetX, canvasPlace.offsetY, canvasPlace.scale,
                          gameStateColour(), staticLayerBitmap.serial};
    const std::size_t size = static_cast<std::size_t>(clientWidth) * static_cast<std::size_t>(clientHeight);
    if (keptBackdrop.image.pixels.size() != size || !(keptBackdrop.key == key)) {
        keptBackdrop.image = platform::makePixelImage(clientWidth, clientHeight);
        paintPlacedBackdrop(keptBackdrop.image);
        keptBackdrop.key = key;
    }
}

// What the last full render left in its target, tile by tile: the hash of the drawing over each
// tile, over which backdrop, and which tiles still hold it.
struct KeptScene {
    bool valid = false;
    BackdropKey backdrop;
    std::uint64_t targetSerial = 0;
    platform::DrawTiles drawn;
    std::vector<std::uint8_t> known;
    platform::DrawTiles recorded;
    platform::PixelImage scratch;
};
KeptScene keptScene;

void renderWholeScene(platform::PixelImage& target, const std::function<void()>& painter, TileSet& changed)
{
    resetTiles(changed, target.width, target.height, true);
    std::copy(keptBackdrop.image.pixels.begin(), keptBackdrop.image.pixels.end(), target.pixels.begin());
    KeptScene& kept = keptScene;
    platform::resetDrawTiles(kept.drawn, target.width, target.height, changeTileWidth, changeTileHeight);
    std::fill(kept.drawn.marked.begin(), kept.drawn.marked.end(), 1);
    paintWithContext(platform::openReplayDrawContext(target, kept.drawn), painter);
    kept.known.assign(kept.drawn.hashes.size(), 1);
    kept.valid = true;
    kept.backdrop = keptBackdrop.key;
    kept.targetSerial = target.serial;
}
} // namespace

void layBackdrop(platform::PixelImage& target)
{
    if (staticLayerBitmap.pixels.empty()) buildStaticLayer();
    if (!backdropKeepable(target)) {
        paintPlacedBackdrop(target);
        return;
    }
    ensureKeptBackdrop();
    std::copy(keptBackdrop.image.pixels.begin(), keptBackdrop.image.pixels.end(), target.pixels.begin());
}

void renderScene(platform::PixelImage& target, const std::function<void()>& painter, TileSet& changed)
{
    if (staticLayerBitmap.pixels.empty()) buildStaticLayer();
    KeptScene& kept = keptScene;
    if (!backdropKeepable(target)) {
        kept.valid = false;
        resetTiles(changed, target.width, target.height, true);
        paintPlacedBackdrop(target);
        paintInto(target, painter);
        return;
    }
    ensureKeptBackdrop();
    const bool fits = kept.valid && kept.backdrop == keptBackdrop.key && kept.targetSerial == target.serial &&
                      kept.drawn.hashes.size() == kept.known.size() && tilesFit(changed, target) &&
                      changed.marked.size() == kept.known.size();
    if (!fits) {
        renderWholeScene(target, painter, changed);
        return;
    }
    // First the drawing is only hashed; then the tiles whose hash changed get the backdrop again and
    // the drawing that touches them, within them.
    platform::resetDrawTiles(kept.recorded, target.width, target.height, changeTileWidth, changeTileHeight);
    paintWithContext(platform::openRecordingDrawContext(target, kept.recorded), painter);
    bool any = false;
    for (std::size_t i = 0; i < changed.marked.size(); ++i) {
        const bool differs = !kept.known[i] || kept.recorded.hashes[i] != kept.drawn.hashes[i];
        changed.marked[i] = differs ? 1 : 0;
        any = any || differs;
    }
    if (!any) return;
    // Drawn unclipped into a scratch image and copied from there: cairo blends anti-aliased edges a
    // shade differently within a clip.
    if (kept.scratch.width != target.width || kept.scratch.height != target.height)
        kept.scratch = platform::makePixelImage(target.width, target.height);
    copyTiles(keptBackdrop.image, kept.scratch, changed);
    kept.drawn.marked = changed.marked;
    platform::clearDrawTileHashes(kept.drawn);
    paintWithContext(platform::openReplayDrawContext(kept.scratch, kept.drawn), painter);
    if (kept.drawn.hashes == kept.recorded.hashes) {
        copyTiles(kept.scratch, target, changed);
        std::fill(kept.known.begin(), kept.known.end(), 1);
        return;
    }
    // The painters drew something else the second time (a clock moved on): all of it again.
    renderWholeScene(target, painter, changed);
}

void forgetSceneTiles(const platform::WindowRect& box)
{
    if (!keptScene.valid) return;
    TileSet tiles;
    resetTiles(tiles, keptScene.drawn.columns * changeTileWidth, keptScene.drawn.rows * changeTileHeight);
    markTiles(tiles, box);
    for (std::size_t i = 0; i < tiles.marked.size() && i < keptScene.known.size(); ++i)
        if (tiles.marked[i]) keptScene.known[i] = 0;
}

void drawScene()
{
    refreshCandidatePanel();
    hitRegions.clear();
    panelOrb = OrbPlace{};
    drawGameKindTabs();
    drawLeftPanel();
    drawBoardLayer(true);
    drawGamePanel();
    const bool gameScreen = screenState == ScreenState::Game;
    if (!gameScreen) drawOverlayScreen();
    else if (padFocusMode || moveChooserOpen()) drawFocusOutlines();
    drawLinkBanner();
    const auto now = static_cast<std::int64_t>(tickCount());
    if (gameScreen && loadFailureToastVisible(now)) drawToast(124, 0x1A0A0E, red, u"⚠  " + practiceText(72), 16);
    if (tournamentDialog != 0) drawLeaveTournamentDialog();
    if (gameScreen && gameKind == GameKind::Shogi && promotionToastVisible(now))
        drawToast(650, 0x0E1A12, greenAccent, u"▲  " + miscText(17), 15);
}

void drawBoardLayer(bool withPlayerBars)
{
    if (editorActive) {
        drawEditorBoard(withPlayerBars);
        return;
    }
    drawBoardWithBars(liveBoardView(), withPlayerBars);
}

void drawSlowLayer()
{
    if (!effectsEnabled(motionLevel, reducedMotion != 0)) return;
    drawPersonaOverlay(OverlayPart::Orb);
    drawThinkingRing();
    drawSoundMeter(true);
}

bool slowLayerMovesFast()
{
    return personaOrbMovesFast() || soundMeterMovesFast();
}

void drawMovingLayer()
{
    if (effectsEnabled(motionLevel, reducedMotion != 0)) {
        drawPersonaOverlay(OverlayPart::AroundBoard);
        drawEffects();
    }
    if (dragSquare >= 0 && dragSquare < boardWidth * boardWidth && dragSquare < boardCells) {
        const float size = boardCellSize();
        const auto square = static_cast<std::size_t>(dragSquare);
        drawPiece(gameKind, livePosition.board[square], livePosition.promoted[square] != 0,
                  static_cast<float>(windowPointer.pointerX) - 0.5f * size, static_cast<float>(windowPointer.pointerY) - 0.5f * size, size);
    }
}

std::u16string linkBannerText(const LinkBannerState& state)
{
    constexpr std::int32_t connected = 2;
    const std::int32_t clientState = std::clamp(state.clientState, 0, 4);
    std::u16string text;
    if (state.linkGameShown) {
        if (clientState == connected) return {};
        text = u"⚡  " + linkPlayerNames[0] + u"  —  " + linkPlayerNames[1];
        if (!state.seated) text += u"   ◉";
    } else if (state.hosting) {
        text = u"⚡  " + tournamentText(75) + u"  ·  " + numberText(state.peers);
    }
    if (state.client) {
        static constexpr int stateTexts[] = {6, 55, 54, 56, 57};
        text += text.empty() ? u"⚡  " : u"   ·   ";
        text += tournamentText(stateTexts[clientState]);
        if (clientState == connected && state.roundTripMs >= 0) text += u"  " + numberText(state.roundTripMs) + u" ms";
    }
    return text;
}

void drawLinkBanner()
{
    if (screenState != ScreenState::Game) return;
    LinkBannerState state;
    state.hosting = isLinkHosting();
    state.client = isLinkClient();
    if (!state.hosting && !state.client) return;
    state.clientState = linkClientState();
    state.roundTripMs = linkRoundTripMs();
    state.peers = connectedPeerCount();
    state.linkGameShown = matchSeats[seatLinkGame] >= 0;
    state.seated = matchSeats[seatLinkSide] >= 0;
    // Amber while the connection to the host is being repaired or is lost.
    const bool troubled = state.client && state.clientState >= 3;
    drawText(linkBannerText(state), boardLeft, 64, boardSide, 34, 12, troubled ? gold : greenAccent, AlignCentre, true, false,
             false);
}
