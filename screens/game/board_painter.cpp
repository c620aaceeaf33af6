/*
 * Paints one frame of the board in fixed layers: surround and texture, cell marks, coordinates,
 * pieces, then arrows, hints, targets, frame, chooser and evaluation bar. drawBoard works out a
 * BoardFrame once and hands it to the helpers, which rely on its size check and cell count when
 * they index the position. The jump path, premoves and chooser entries come from the globals that
 * board input fills. Later layers cover earlier ones, so moving a call changes what stays visible.
 * globalOpacity is lowered for the user's arrows and put back to 1 before the later layers.
 */
#include "screens/game/board_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/board_arrows.h"
#include "screens/game/board_input.h"
#include "screens/game/board_markers.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/threat_hints.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/draw/shapes.h"
#include "shell/game_state_colour.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/window_procedure.h"
#include "screens/game/command_dispatch.h"

namespace {
constexpr std::uint32_t dark = 0x050608;
constexpr std::uint32_t shogiGrid = 0x55412E;
constexpr std::uint32_t lastMoveColour = 0xFF5A1A;
constexpr std::uint32_t selectionFill = 0x309E45;
constexpr std::uint32_t selectionBrackets = 0xFDFAD9;
constexpr std::uint32_t checkColour = 0xFF5140;
constexpr std::uint32_t keyCursorColour = 0xFFF3D6;
constexpr std::uint32_t bluePad = 0x3D8CFF; // pads 0 and 2
constexpr std::uint32_t redPad = 0xE8463A;  // pads 1 and 3
constexpr std::uint32_t premoveFill = 0x3AA0FF;
constexpr std::uint32_t premoveOutline = 0x7FD0FF;
constexpr std::uint32_t gold = 0xFFC377;
constexpr std::uint32_t hintColour = 0xA6FF3D;
constexpr std::uint32_t chooserPanel = 0x080A0B;
constexpr std::uint32_t evalDark = 0x384054;
constexpr std::uint32_t amber = 0xFFB347;
constexpr std::uint32_t dropDotOutline = 0x15352B;
// Compared with the mover's clock plus byoyomi, not with the clock alone.
constexpr std::int64_t lowTimeMs = 10000;
constexpr float burstMs = 520;
constexpr int japaneseLanguage = 3;
// The evaluation at which tanh gets the argument 1, which moves the bar about three quarters of
// its range from the middle.
constexpr float evalScale = 480;

// Everything a frame of the board needs besides its view, worked out once.
struct BoardFrame {
    // view and pos are references, so a frame must not outlive the drawBoard call that built it.
    const BoardView& view;
    const PositionState& pos;
    float sq = 0;
    std::int32_t cells = 0;
    const LegalMove* lastMove = nullptr; // the move of the shown node, none at the root
    bool analysisBoard = false;          // Analysis with the position editor closed
    bool engineTurn = false;
};

bool running(const PositionState& pos)
{
    return pos.result == GameResult::Running;
}

void drawLastMoveMark(float x, float y, float sq)
{
    fillRect(x, y, sq, sq, lastMoveColour, 62);
    // a and b are the distances from the corner at which the thick and the thin diagonal meet the
    // cell's edges: 18 and 28.8 units for a cell of 75. The last two lines mirror them into the
    // opposite corner.
    const float a = 0.24f * sq;
    const float b = 0.384f * sq;
    drawLine(x + 3, y + a, x + a, y + 3, lastMoveColour, 3.5f, 255);
    drawLine(x + 3, y + b, x + b, y + 3, lastMoveColour, 1.5f, 255);
    drawLine(x + sq - a, y + sq - 3, x + sq - 3, y + sq - a, lastMoveColour, 3.5f, 255);
    drawLine(x + sq - b, y + sq - 3, x + sq - 3, y + sq - b, lastMoveColour, 1.5f, 255);
}

void drawCheckMark(float x, float y, float sq)
{
    fillRect(x, y, sq, sq, checkColour, 190);
    const float half = 0.17f * sq;
    const float depth = 0.17f * sq;
    const float mx = x + sq / 2;
    const float my = y + sq / 2;
    // Four dark wedges stand on the middles of the edges and point inward, each 0.34 of a cell
    // wide and 0.17 deep, which leaves the king in the centre uncovered.
    const CanvasPoint top[3] = {{mx - half, y}, {mx + half, y}, {mx, y + depth}};
    const CanvasPoint bottom[3] = {{mx - half, y + sq}, {mx + half, y + sq}, {mx, y + sq - depth}};
    const CanvasPoint left[3] = {{x, my - half}, {x, my + half}, {x + depth, my}};
    const CanvasPoint right[3] = {{x + sq, my - half}, {x + sq, my + half}, {x + sq - depth, my}};
    fillPolygon(top, dark);
    fillPolygon(bottom, dark);
    fillPolygon(left, dark);
    fillPolygon(right, dark);
}

bool selectedOrEntered(std::int32_t i, const BoardFrame& f)
{
    // Landing squares already entered are marked like the selection, so the whole route of an
    // unfinished multi-jump stays visible.
    return i == f.view.selection || std::find(jumpPath.begin(), jumpPath.end(), i) != jumpPath.end();
}

// These marks lie under the pieces because drawPieces runs later. Within a cell the order matters
// too: the nearly opaque check fill would hide a cursor or premove tint drawn before it.
void drawCellLayer(const BoardFrame& f)
{
    const PositionState& pos = f.pos;
    for (std::int32_t i = 0; i < f.cells; ++i) {
        const CanvasPoint corner = boardCellCorner(i, f.view.width, f.view.flipped);
        const float x = corner.x;
        const float y = corner.y;
        if (f.view.kind == GameKind::Shogi) strokeRect(x, y, f.sq, f.sq, shogiGrid, 1);
        if (f.lastMove && (i == f.lastMove->from || i == f.lastMove->to)) drawLastMoveMark(x, y, f.sq);
        if (selectedOrEntered(i, f)) {
            fillRect(x, y, f.sq, f.sq, selectionFill, 120);
            strokeCornerBrackets(x, y, f.sq, 3, 0.28f * f.sq, selectionBrackets, 3);
        }
        const char piece = pos.board[static_cast<std::size_t>(i)];
        // Upper case is the first side, so just the king of the side to move is marked, even where
        // the position holds both kings.
        if (pos.inCheck && ((piece == 'K' && pos.sideToMove == 0) || (piece == 'k' && pos.sideToMove == 1)))
            drawCheckMark(x, y, f.sq);
        if (i == keyCursor) drawSquareCursor(x, y, f.sq, keyCursorColour);
        for (std::size_t p = 0; p < padCursors.size(); ++p) {
            if (padCursors[p] == i && padConnected[p].load()) drawSquareCursor(x, y, f.sq, p % 2 == 0 ? bluePad : redPad);
        }
        // Just the target is tinted here; the way from the source is shown by drawUserArrows.
        // Several premoves to one square deepen its tint.
        for (const auto& [from, to] : premoveQueue) {
            if (to != i) continue;
            fillRect(x, y, f.sq, f.sq, premoveFill, 70);
            strokeRect(x + 2, y + 2, f.sq - 4, f.sq - 4, premoveOutline, 2);
        }
    }
}

void drawCoordinates(const BoardFrame& f)
{
    const std::int32_t w = f.view.width;
    const bool shogi = f.view.kind == GameKind::Shogi;
    for (std::int32_t k = 0; k < w; ++k) {
        // One index serves rows and columns. On an unflipped board of width 8, k = 0 gives 8 for
        // the top row and a for the left column; flipped, r is 7 and gives 1 and h. One character
        // per label is enough up to width 9.
        const std::int32_t r = f.view.flipped ? w - 1 - k : k;
        const char16_t letter[1] = {static_cast<char16_t>(u'a' + r)};
        const char16_t number[1] = {static_cast<char16_t>(u'0' + (w - r))};
        const std::u16string_view row(shogi ? letter : number, 1);
        const std::u16string_view column(shogi ? number : letter, 1);
        const float offset = static_cast<float>(k) * f.sq;
        drawText(row, 282, boardTop + offset, 16, f.sq, 13, creamText, AlignCentre, false, false, false);
        drawText(column, boardLeft + offset, 732, f.sq, 17, 13, creamText, AlignCentre, false, false, false);
    }
}

// The slide of the last move, as the fraction of the way done; negative when nothing slides.
float slideProgress(const BoardFrame& f)
{
    const std::int64_t start = f.view.animationStart;
    // A drag or a selection stops the slide, so the piece being handled is not drawn in motion.
    // Checkers moves do not slide here.
    if (start == 0 || motionLevel == 0 || !f.lastMove || f.view.kind == GameKind::Checkers || dragSquare >= 0 ||
        f.view.selection >= 0)
        return -1;
    // A drop starts from a hand square, which has no cell to slide from.
    if (f.lastMove->from < 0 || f.lastMove->from >= boardCells || f.lastMove->to < 0 || f.lastMove->to >= f.cells) return -1;
    const std::int64_t elapsed = sessionNow() - start;
    // motionLevel is both the on/off setting and the length of the slide in milliseconds.
    if (elapsed >= motionLevel) return -1;
    const float t = std::clamp(static_cast<float>(elapsed) / static_cast<float>(motionLevel), 0.0f, 1.0f);
    // Eases out: halfway through the time, 1 - 0.25 = 0.75 of the way is done.
    return 1.0f - (1.0f - t) * (1.0f - t);
}

void drawPieces(const BoardFrame& f, float slide)
{
    const PositionState& pos = f.pos;
    // A non-negative slide implies a last move, since slideProgress returns -1 without one; that
    // makes the dereference valid.
    const std::int32_t slideTarget = slide >= 0 ? f.lastMove->to : -1;
    const bool jumping = !jumpPath.empty() && f.view.selection >= 0 && f.view.selection < f.cells;
    for (std::int32_t i = 0; i < f.cells; ++i) {
        // The sliding and the jumping piece are left out here and drawn below at another place;
        // the dragged piece is left out altogether.
        if (i == dragSquare || i == slideTarget || (jumping && i == f.view.selection)) continue;
        const CanvasPoint corner = boardCellCorner(i, f.view.width, f.view.flipped);
        const auto cell = static_cast<std::size_t>(i);
        drawPiece(f.view.kind, pos.board[cell], pos.promoted[cell] != 0, corner.x, corner.y, f.sq);
    }
    if (jumping && jumpPath.back() >= 0 && jumpPath.back() < f.cells) {
        // The jumping piece stands on the last landing square entered.
        const CanvasPoint corner = boardCellCorner(jumpPath.back(), f.view.width, f.view.flipped);
        drawPiece(f.view.kind, pos.board[static_cast<std::size_t>(f.view.selection)], false, corner.x, corner.y, f.sq);
    }
    // Drawn last so that it passes over the other pieces. The position already holds the result of
    // the move, so the piece is read from the target cell and slides in its promoted form after a
    // promotion.
    if (slideTarget >= 0) {
        const CanvasPoint from = boardCellCorner(f.lastMove->from, f.view.width, f.view.flipped);
        const CanvasPoint to = boardCellCorner(slideTarget, f.view.width, f.view.flipped);
        const auto cell = static_cast<std::size_t>(slideTarget);
        drawPiece(f.view.kind, pos.board[cell], pos.promoted[cell] != 0, from.x + slide * (to.x - from.x),
                  from.y + slide * (to.y - from.y), f.sq);
    }
}

void drawPracticeHint(const BoardFrame& f)
{
    // The empty test must come before front() below.
    if (!f.analysisBoard || !findBestMoveActive || (hintLevel != 1 && hintLevel != 2) || analysisLinePvs.empty()) return;
    const std::int32_t index = findMoveIndex(f.pos, analysisLinePvs.front());
    // The first analysis line may name no legal move of the shown position; then nothing is
    // marked.
    if (index < 0) return;
    const LegalMove& move = f.pos.legalMoves[static_cast<std::size_t>(index)];
    const bool drop = move.from >= firstHandSquare;
    const auto mark = [&](std::int32_t square, std::uint32_t colour) {
        if (square < 0 || square >= f.cells) return;
        const CanvasPoint c = cellCentre(square, f.view.width, f.view.flipped);
        fillCircle(c.x, c.y, 0.44f * f.sq, colour, 0, 0, 60);
        // Ten spikes at 0.628 radians make 6.28, a closed ring.
        drawSpikeRing(c.x, c.y, 10, 0.628f, 0.5f * f.sq, 0.36f * f.sq, 12, colour);
    };
    // Level 1 shows which piece to move. A drop has no start cell, so its target is marked
    // instead, and level 2 adds nothing to it.
    mark(drop ? move.to : move.from, hintColour);
    if (hintLevel == 2 && !drop) {
        // For a checkers jump the first landing square is the hint, not the end of the path.
        const std::int32_t target = f.view.kind == GameKind::Checkers && !move.path.empty() ? move.path.front() : move.to;
        mark(target, greenAccent);
    }
}

void drawForcedCaptures(const BoardFrame& f)
{
    if (!showLegalMoves || f.view.kind != GameKind::Checkers || !running(f.pos) || f.view.selection >= 0 || f.engineTurn) return;
    for (const LegalMove& move : f.pos.legalMoves) {
        // Captures are recognised by the x in the move's id. A piece with several captures gets
        // the same outline again in the same place.
        if (move.id.find('x') == std::string::npos || move.from < 0 || move.from >= f.cells) continue;
        const CanvasPoint corner = boardCellCorner(move.from, f.view.width, f.view.flipped);
        strokeRect(corner.x + 2, corner.y + 2, f.sq - 4, f.sq - 4, gold, 4);
    }
}

void drawLegalTargets(const BoardFrame& f)
{
    // The drop practice shows targets even when showLegalMoves is off. While engineBusy holds, the
    // legal moves may belong to a position about to change, so none are shown.
    if (!running(f.pos) || !(showLegalMoves || dropHintPracticeOn()) || f.engineTurn || f.view.selection < 0 || engineBusy)
        return;
    for (const LegalMove& move : f.pos.legalMoves) {
        // continuesJumpPath and nextJumpSquare are also what moveClick uses, so the marks follow
        // the same rule as the clicks. After one landing square is entered, the marks move on to
        // the next.
        if (move.from != f.view.selection || !continuesJumpPath(move)) continue;
        const std::int32_t target = nextJumpSquare(move);
        if (target < 0 || target >= f.cells) continue;
        const CanvasPoint c = cellCentre(target, f.view.width, f.view.flipped);
        // Drops get a small dot, moves to an empty cell a cross and moves to an occupied cell the
        // corner marks. An en passant target is empty and so gets the cross.
        if (move.from >= firstHandSquare && f.view.kind == GameKind::Shogi) {
            fillCircle(c.x, c.y, 0.065f * f.sq, greenAccent, dropDotOutline, 1.5f, 200);
        } else if (f.pos.board[static_cast<std::size_t>(target)] == '.') {
            drawTargetMarker(c.x, c.y, f.sq, highContrast != 0);
        } else {
            drawCaptureMarker(c.x, c.y, f.sq, highContrast != 0);
        }
    }
}

bool arrowShown(const UserArrow& arrow, const PositionState& pos)
{
    // Arrows belong to a position's text, so they show again whenever that position is on the
    // board.
    return arrow.positionText == pos.positionText;
}

void drawUserArrows(const BoardFrame& f)
{
    for (const UserArrow& arrow : userArrows) {
        if (!arrowShown(arrow, f.pos)) continue;
        // Both counts include the arrow itself, because the inner loop does not skip it.
        int atFrom = 0;
        int atTo = 0;
        for (const UserArrow& other : userArrows) {
            if (!arrowShown(other, f.pos)) continue;
            atFrom += other.fromSquare == arrow.fromSquare || other.toSquare == arrow.fromSquare;
            atTo += other.fromSquare == arrow.toSquare || other.toSquare == arrow.toSquare;
        }
        // Arrows crowding one square fade so that the square stays readable.
        const int crowd = std::max({1, atFrom, atTo});
        // With a level of 80 and four arrows meeting on one square, the opacity is 0.8 / 2 = 0.4.
        globalOpacity = static_cast<float>(arrowLevels[userArrowLevel]) / 100.0f / std::sqrt(static_cast<float>(crowd));
        drawUserArrow(arrow.fromSquare, arrow.toSquare, arrow.colour, f.view.width, f.view.flipped);
    }
    globalOpacity = static_cast<float>(arrowLevels[premoveArrowLevel]) / 100.0f;
    for (const auto& [from, to] : premoveQueue) {
        // A premove from the hand has no cell to start an arrow from; its target still gets the
        // tint of drawCellLayer.
        if (from >= 0 && from < f.cells) drawPremoveArrow(from, to);
    }
    // globalOpacity is shared by the drawing calls, so without this reset the frame, chooser and
    // evaluation bar would be faded too.
    globalOpacity = 1.0f;
    const PointerState& pointer = windowPointer;
    const bool inside = pointer.pointerX >= boardLeft && pointer.pointerX < boardLeft + boardSide &&
                        pointer.pointerY >= boardTop && pointer.pointerY < boardTop + boardSide;
    // The arrow still being dragged is shown just while the pointer is over the board, since its
    // end is looked up from the pointer's place. Still on its first square, it appears as a ring.
    if (pointer.rightDragSquare >= 0 && pointer.rightDragSquare < f.cells && inside) {
        const std::int32_t end = boardSquareAt(static_cast<float>(pointer.pointerX), static_cast<float>(pointer.pointerY),
                                               f.view.width, f.view.flipped);
        drawUserArrow(pointer.rightDragSquare, end, userArrowPalette[std::clamp(userArrowColour, 0, 4)], f.view.width,
                      f.view.flipped);
    }
}

void drawFrame(const BoardFrame& f)
{
    // Eight nested one-unit outlines, their alpha falling from 52 at the edge to 10 inside, shade
    // the rim of the board.
    for (int k = 0; k < 8; ++k) {
        const auto inset = static_cast<float>(k);
        strokeRect(boardLeft + 0.5f + inset, boardTop + 0.5f + inset, boardSide - 1 - 2 * inset, boardSide - 1 - 2 * inset,
                   dark, 1, 52 - 6 * k);
    }
    const PositionState& pos = f.pos;
    // The low-time case keeps the running colour, so one rule gives the colour of every case.
    const std::uint32_t colour = gameStateColourOf(pos);
    // The weight sets the width and alpha of the outline: 0.14 gives a pen of about 1.2 and alpha
    // 105, 0.98 about 2.4 and 197. A finished game outranks check, and check outranks low time.
    float weight = 0.14f;
    if (!running(pos)) {
        weight = 0.98f;
    } else if (pos.inCheck) {
        weight = 0.82f;
    } else {
        const std::size_t mover = pos.sideToMove == 1 ? 1 : 0;
        // A clock of 4000 ms with 5000 ms of byoyomi gives 9000 and sets off the warning; with
        // 30000 ms of byoyomi it does not. The root node is left out.
        if (timeControlOn && gameMode != GameMode::Analysis && f.view.node != 0 && clockMs[mover] + byoyomiMs < lowTimeMs)
            weight = 0.67f;
    }
    strokeRect(306.5f, 106.5f, 617, 617, colour, 1 + 1.4f * weight, static_cast<int>(90 + 110 * weight));
    // These corners and the outline above are fixed canvas coordinates; they do not follow
    // boardLeft, boardTop or boardSide.
    static constexpr CanvasPoint accents[4][4] = {{{303, 103}, {337, 107}, {307, 107}, {307, 137}},
                                                  {{303, 727}, {337, 723}, {307, 723}, {307, 693}},
                                                  {{927, 103}, {893, 107}, {923, 107}, {923, 137}},
                                                  {{927, 727}, {893, 723}, {923, 723}, {923, 693}}};
    for (const auto& accent : accents) fillPolygon(accent, colour);
}

void drawChooser(const BoardFrame& f)
{
    const PositionState& pos = f.pos;
    const std::size_t n = moveChooser.size();
    // The chooser's indices were taken from the live position while the view may hold another one,
    // so each is checked against the list it is about to index.
    const auto legal = [&](std::size_t i) -> const LegalMove* {
        const std::int32_t index = moveChooser[i];
        return index >= 0 && static_cast<std::size_t>(index) < pos.legalMoves.size() ? &pos.legalMoves[static_cast<std::size_t>(index)]
                                                                                      : nullptr;
    };
    // Two fitting shogi moves from a cell are the choice between promoting and not promoting,
    // which has its own dialog.
    if (n == 2 && f.view.kind == GameKind::Shogi && legal(0) && legal(0)->from >= 0 && legal(0)->from < f.cells) {
        drawShogiPromotionDialog(f.view);
        return;
    }
    fillRect(boardLeft, 330, boardSide, 152, chooserPanel, 235);
    drawText(uiText(28), boardLeft, 338, boardSide, 38, 20, gold, AlignCentre, true, false, false);
    // drawBoard calls this with a non-empty chooser, so n is not 0. Four entries would get 135
    // each and are capped at 126; six get 90.
    const float step = std::min(540.0f / static_cast<float>(n), 126.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const LegalMove* move = legal(i);
        if (!move) continue;
        // Centres the row on x = 615: four entries with a step of 126 start at 615 - 252 = 363.
        const float x = 615 + (static_cast<float>(i) - static_cast<float>(n) / 2) * step;
        // The command carries the place in moveChooser, not the index of the legal move.
        drawButton(firstChooserCommand + static_cast<CommandId>(i), utf8ToWide(move->notation), x, 385, step - 5, 48, true, 16);
        if (f.view.kind == GameKind::Chess && move->id.size() == 5) {
            char letter = move->id[4];
            // In a five-character chess id the last one names the promotion piece, as in e7e8q. It
            // is made upper case for the first side so that the glyph gets the mover's colour.
            if (pos.sideToMove == 0 && letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
            drawPiece(GameKind::Chess, letter, false, x + 4, 393, 32);
        }
    }
    drawButton(chooserCancelCommand, uiText(29), 555, 440, 120, 30, false, 16);
}

void drawEvaluationBar(const BoardFrame& f)
{
    if (gameMode != GameMode::Analysis || !evaluationBar) return;
    const MoveNode* node = f.view.node >= 0 && static_cast<std::size_t>(f.view.node) < moveTree.size()
                               ? &moveTree[static_cast<std::size_t>(f.view.node)]
                               : nullptr;
    // A node without its own analysis falls back on the latest score.
    const float eval = static_cast<float>(node && node->analysed ? node->eval : lastAnalysisScore);
    const float v = std::tanh(eval / evalScale);
    // h is the height of the dark share. An evaluation of 480 gives v = 0.76 and h = 0.14 of the
    // side; since v stays within -1..1, each side keeps at least 0.025 of the bar.
    const float h = (0.5f - 0.475f * v) * boardSide;
    // The first side's share is at the bottom when the first side is at the bottom of the board.
    if (f.view.flipped == (f.view.kind == GameKind::Checkers)) {
        // Unflipped chess and flipped checkers come here: the whole bar is filled light, then the
        // dark share is laid over it from the top. The other branch does the reverse.
        fillRect(939, boardTop, 8, boardSide, creamText, 255);
        fillRect(939, boardTop, 8, h, evalDark, 255);
    } else {
        fillRect(939, boardTop, 8, boardSide, evalDark, 255);
        fillRect(939, boardTop, 8, boardSide - h, creamText, 255);
    }
    drawLine(938, 415, 948, 415, gold, 1, 255);
}

// H of the burst: a 32-bit integer hash whose low 16 bits spread the rays.
std::uint32_t burstHash(std::uint32_t x)
{
    // The shifts fold high bits into the low ones that are kept, and the unsigned product wraps by
    // definition. The result lies in 0..65535, so callers divide by 65535 to get 0..1.
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return x & 0xFFFFu;
}
} // namespace

void drawBoard(const BoardView& view)
{
    BoardFrame f{view, view.position};
    f.sq = boardCellSize(view.width);
    f.cells = std::min(view.width * view.width, boardCells);
    // Node 0 is the root, which no move led to, so lastMove stays null there.
    if (view.node > 0 && static_cast<std::size_t>(view.node) < moveTree.size())
        f.lastMove = &moveTree[static_cast<std::size_t>(view.node)].move;
    f.analysisBoard = gameMode == GameMode::Analysis && !editorActive;
    f.engineTurn = engineToMove(view.position);
    // The layers index the board text by cell without checks of their own, so a text that is too
    // short must stop the frame before they run.
    if (view.position.board.size() < static_cast<std::size_t>(f.cells)) return;

    // The dark surround; the opaque texture covers the rest, so only the 4-unit ring is filled.
    fillRect(boardLeft - 4, boardTop - 4, boardSide + 8, 4, dark, 255);
    fillRect(boardLeft - 4, boardTop + boardSide, boardSide + 8, 4, dark, 255);
    fillRect(boardLeft - 4, boardTop, 4, boardSide, dark, 255);
    fillRect(boardLeft + boardSide, boardTop, 4, boardSide, dark, 255);
    // Smoothing is off for the texture and the cell layer alone; it must be on again before the
    // text, pieces and slanted lines that follow.
    setCanvasSmoothing(false);
    drawBoardTexture();
    drawCellLayer(f);
    setCanvasSmoothing(true);
    if (showCoordinates) drawCoordinates(f);
    const float slide = slideProgress(f);
    const bool threats = f.analysisBoard && showThreats;
    // Threats are searched once per frame, and just when shown; the same report feeds the layer
    // under the pieces and the one over them.
    const ThreatReport report = threats ? findThreats(view.position, view.kind) : ThreatReport{};
    if (threats) drawThreatUnderlay(report, view);
    // Hiding the pieces takes effect on the analysis board alone, so the setting cannot blank a
    // game in play.
    if (!(hidePieces && f.analysisBoard)) drawPieces(f, slide);
    if (viewedNode < 0 && boardEffectSquare >= 0 && boardEffectSquare < f.cells) {
        const CanvasPoint c = cellCentre(boardEffectSquare, view.width, view.flipped);
        drawLastMoveBurst(c.x, c.y, f.sq);
    }
    drawBestLineArrows();
    if (threats) drawThreatOverlay(report, view);
    drawPracticeHint(f);
    drawForcedCaptures(f);
    drawLegalTargets(f);
    drawUserArrows(f);
    drawFrame(f);
    // Comes after the arrows and targets so that its panel covers them.
    if (!moveChooser.empty()) drawChooser(f);
    drawEvaluationBar(f);
}

// Gives names and text numbers for pieces that can promote. Case is folded first, so both sides
// share the table. The default stands for the rook, so other letters must not be passed in. Four
// promoted pieces share movement text 37 because they move alike in shogi.
ShogiPieceInfo shogiPieceInfo(char letter, bool promoted)
{
    const char p = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    switch (p) {
    case 'P': return promoted ? ShogiPieceInfo{u"と金  tokin", 25, 37} : ShogiPieceInfo{u"歩兵  fuhyō", 19, 31};
    case 'L': return promoted ? ShogiPieceInfo{u"成香  narikyō", 26, 37} : ShogiPieceInfo{u"香車  kyōsha", 20, 32};
    case 'N': return promoted ? ShogiPieceInfo{u"成桂  narikei", 27, 37} : ShogiPieceInfo{u"桂馬  keima", 21, 33};
    case 'S': return promoted ? ShogiPieceInfo{u"成銀  narigin", 28, 37} : ShogiPieceInfo{u"銀将  ginshō", 22, 34};
    case 'B': return promoted ? ShogiPieceInfo{u"竜馬  ryūma", 29, 38} : ShogiPieceInfo{u"角行  kakugyō", 23, 35};
    default: return promoted ? ShogiPieceInfo{u"竜王  ryūō", 30, 39} : ShogiPieceInfo{u"飛車  hisha", 24, 36};
    }
}

void drawShogiPromotionDialog(const BoardView& view)
{
    const PositionState& pos = view.position;
    // Both cards below read entries 0 and 1, so the dialog needs at least two.
    if (moveChooser.size() < 2) return;
    const auto move = [&](std::size_t i) -> const LegalMove* {
        const std::int32_t index = moveChooser[i];
        return index >= 0 && static_cast<std::size_t>(index) < pos.legalMoves.size() ? &pos.legalMoves[static_cast<std::size_t>(index)]
                                                                                      : nullptr;
    };
    const LegalMove* first = move(0);
    if (!first || first->from < 0 || first->from >= boardCells) return;
    // The letter is read from the start cell, where the piece still stands while the choice is
    // open.
    const char letter = pos.board[static_cast<std::size_t>(first->from)];
    fillRect(boardLeft, 176, boardSide, 398, chooserPanel, 238);
    drawText(miscText(18), 322, 182, 586, 66, 17, gold, AlignCentre, true, true, false);
    for (std::size_t i = 0; i < 2; ++i) {
        const LegalMove* entry = move(i);
        if (!entry) continue;
        // The card is judged by its own move id, so the two moves may come in either order.
        const bool promoting = !entry->id.empty() && entry->id.back() == '+';
        const float x = 328 + 296 * static_cast<float>(i);
        // The button has no caption of its own; the glyph and texts are drawn over it. It uses the
        // same commands as the general chooser, so a choice is handled alike.
        drawButton(firstChooserCommand + static_cast<CommandId>(i), u"", x, 258, 278, 262, false, 16);
        if (promoting) strokeChamferedRect(x - 1, 257, 280, 264, greenAccent, 2.5f, 8, 255);
        // Passing promoting as the promoted flag makes each card show the piece as it would stand
        // after the move.
        drawPiece(GameKind::Shogi, letter, promoting, x + 105, 270, 68);
        const std::u16string caption = (promoting ? u"▲  " + miscText(16) : u"●  " + miscText(15)) + u"   " +
                                       static_cast<char16_t>(u'1' + i);
        drawText(caption, x + 8, 342, 262, 30, 17, promoting ? greenAccent : creamText, AlignCentre, true, false, false);
        const ShogiPieceInfo info = shogiPieceInfo(letter, promoting);
        drawText(info.japaneseName, x + 8, 374, 262, 28, 17, gold, AlignCentre, false, false, false);
        // The Japanese name is drawn in every language, so a Japanese interface would otherwise
        // show the name twice.
        if (languageIndex != japaneseLanguage)
            drawText(miscText(info.nameText), x + 8, 402, 262, 26, 16, creamText, AlignCentre, true, false, false);
        drawText(miscText(info.movementText), x + 12, 430, 254, 82, 14, dimText, AlignCentre, false, true, false);
    }
    drawButton(chooserCancelCommand, uiText(29), 545, 532, 140, 34, false, 16);
}

void drawLastMoveBurst(float cx, float cy, float sq)
{
    // Repeats the square and viewed-node tests of drawBoard, so the function also holds its rule
    // when called on its own.
    if (reducedMotion || motionLevel == 0 || boardEffectSquare < 0 || viewedNode >= 0) return;
    const float t = static_cast<float>(sessionNow() - boardEffectStart) / burstMs;
    // Outside the 520 ms nothing is drawn, and the effect's globals are left as they are.
    if (!(t >= 0.0f && t < 1.0f)) return;
    const float g = 1.0f - t;
    const std::uint32_t colour = boardEffectKind == BoardEffectKind::Promotion ? greenAccent
                                 : boardEffectKind == BoardEffectKind::Check   ? checkColour
                                                                               : amber;
    const auto square = static_cast<std::uint32_t>(boardEffectSquare);
    constexpr float twoPi = 6.2831853f;
    for (std::uint32_t k = 0; k < 19; ++k) {
        // The angle depends just on the square and the ray number, so the rays keep their
        // directions from frame to frame without being stored, while another square gets another
        // pattern.
        const float angle = static_cast<float>(burstHash(square * 0x2F740F73u + k * 0x9E3779B1u)) / 65535.0f * twoPi;
        // Gives each ray a reach factor from 0.68 to 1.26; the unsigned subtraction wraps for
        // small k, which the hash accepts.
        const float spread = static_cast<float>(burstHash(k * 0x9E3779B1u - 0x339DC565u)) / 65535.0f * 0.58f + 0.68f;
        // As g falls from 1 to 0, the inner end moves from 0.12 to 0.78 of a cell times spread,
        // fast at first. The ray's length shrinks from 0.2 of a cell to 0, so it fades out while
        // flying.
        const float inner = spread * sq * (0.12f + 0.66f * (1.0f - g * g));
        const float outer = inner + 0.2f * sq * g;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        drawLine(cx + inner * c, cy + inner * s, cx + outer * c, cy + outer * s, k % 3 == 0 ? creamText : colour,
                 0.6f + 1.4f * g, static_cast<int>(236 * g));
    }
    // The ring grows from 0.29 to 0.67 of a cell while its pen thins from 2.8 to 0.8 and its alpha
    // falls from 180 to 0.
    strokeArc(cx, cy, (0.29f + 0.38f * t) * sq, 0, 360, colour, 2.8f - 2 * t, static_cast<int>(180 * g));
}
