/*
 * Turns the engine's candidate lines for the shown position into arrows on the board, and draws
 * queued premoves as zig-zags. bestLineArrowPlan does the deciding: it reads the shared analysis
 * and screen state and returns plain data in drawing order. drawBestLineArrows walks that list,
 * sets the shared globalOpacity for each entry and hands it to the drop disc or to drawLineArrow.
 * The shaft, head, knee and premove helpers work on canvas points, so squares become cell centres
 * before they are called.
 */
#include "screens/game/board_arrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "screens/game/board_markers.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/screen_settings.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"

namespace {
constexpr std::uint32_t bestColour = 0x2FE07A;
constexpr std::uint32_t secondColour = 0x9AD46E;
constexpr std::uint32_t furtherColour = 0x74927C;
constexpr std::uint32_t mateColour = 0xFF5140;
constexpr std::uint32_t hoveredColour = 0xDE4B06;
constexpr std::uint32_t glowColour = 0xA6FF3D;
constexpr std::uint32_t outline = 0x050608;
constexpr std::uint32_t stripeRed = 0xFF5140;
constexpr std::uint32_t stripeAmber = 0xFFB347;
constexpr std::uint32_t premoveGlow = 0x3AA0FF;
constexpr std::uint32_t premoveCore = 0x7FD0FF;
constexpr std::uint32_t badgeText = 0xFFF5DF;
constexpr std::uint32_t firstBadgeFill = 0x0D2416;

constexpr std::int32_t guessKind = 3;
constexpr std::int32_t pictureKind = 5;
constexpr std::int32_t watchStage = 1;
constexpr std::int32_t allLines = 4; // bestLineArrows 4 shows every line
// Source indices from here up are treated as pieces in hand. They have no cell to start an arrow
// from, so drawBestLineArrows gives them a disc on the target instead.
constexpr std::int32_t firstHandSquare = 81;
constexpr CommandId firstRowCommand = 310;
constexpr std::size_t topLineLevel = 2;
constexpr std::size_t otherLineLevel = 1;
// Crowding counts cover the board cells and the shogi hand squares.
constexpr std::size_t countedSquares = 97;

CanvasPoint centreOf(std::int32_t square)
{
    return cellCentre(square, boardWidth, boardFlipped != 0);
}

CanvasPoint minus(CanvasPoint a, CanvasPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

CanvasPoint along(CanvasPoint p, CanvasPoint d, float t)
{
    return {p.x + t * d.x, p.y + t * d.y};
}

float length(CanvasPoint v)
{
    return std::hypot(v.x, v.y);
}

CanvasPoint unit(CanvasPoint v)
{
    const float l = length(v);
    // Two coinciding points give a zero direction instead of a division by zero; stepping along it
    // then leaves a point where it was.
    return l > 0 ? CanvasPoint{v.x / l, v.y / l} : CanvasPoint{0, 0};
}

bool arrowsShown()
{
    // The candidates are looked up among the legal moves of the live position, so both the node
    // and the position text must match. Otherwise arrows from an earlier analysis could appear on
    // a board they were not computed for.
    if (gameMode != GameMode::Analysis || engineBusy || engineError || livePosition.result != GameResult::Running ||
        bestLineArrows <= 0 || editorActive || analysisNode != currentNode ||
        analysisPositionText != livePosition.positionText)
        return false;
    // Exercises keep the answer off the board until the last hint.
    if (practiceKind == guessKind || (findBestMoveActive && hintLevel < 3)) return false;
    return !(practiceKind == pictureKind && pictureStage == watchStage);
}

// The cell the arrow points at: a checkers move's first landing.
std::int32_t arrowTarget(const LegalMove& move)
{
    // For a multi-jump the arrow shows the first hop, not the final square, which could lie in a
    // quite different direction.
    return gameKind == GameKind::Checkers && !move.path.empty() ? move.path.front() : move.to;
}

bool isCapture(const LegalMove& move, std::int32_t target)
{
    // A checkers capture lands on an empty cell beyond the taken piece, so occupancy of the target
    // says nothing and the move id decides.
    if (gameKind == GameKind::Checkers) return move.id.find('x') != std::string::npos;
    const bool occupied = target >= 0 && static_cast<std::size_t>(target) < livePosition.board.size() &&
                          livePosition.board[static_cast<std::size_t>(target)] != '.';
    // The notation is consulted as well because an en passant capture in chess also lands on an
    // empty cell.
    return occupied || move.notation.find('x') != std::string::npos;
}

// The line text ends in "#+n" or "#-n" (mate in n from the first side's view) when it is a mate;
// a '#' within the move's own notation is only a mating move's mark.
bool isForcedMate(std::size_t line, const LegalMove& move)
{
    if (line >= analysisLineTexts.size()) return false;
    const std::string& text = analysisLineTexts[line];
    const std::size_t hash = text.rfind('#');
    // With notation "Qh7#" and line text "Qh7# #+1", the last hash is at 5, past the notation's 4
    // characters, and the '+' counts as mate for side 0. With "Qh7#" alone the hash is at 3 and is
    // rejected. The last test keeps the sign lookup inside the text.
    if (hash == std::string::npos || hash <= move.notation.size() || hash + 1 >= text.size()) return false;
    return (text[hash + 1] == '+') == (livePosition.sideToMove == 0);
}

bool isKnight(const LegalMove& move)
{
    // Drops from the hand have a source beyond the board string, so this bounds check also stops
    // them from being bent like knight moves.
    if (move.from < 0 || static_cast<std::size_t>(move.from) >= livePosition.board.size()) return false;
    const char piece = livePosition.board[static_cast<std::size_t>(move.from)];
    if (piece != 'N' && piece != 'n') return false;
    if (gameKind == GameKind::Chess) return true;
    // A promoted shogi knight moves like a gold general, so its arrow stays straight.
    return gameKind == GameKind::Shogi && livePosition.promoted[static_cast<std::size_t>(move.from)] == 0;
}

std::uint32_t lineColour(std::int32_t k, bool mate, bool hovered)
{
    // Hover is tested before mate, so a hovered mating line takes the hover colour; its dark
    // centre line in drawLineArrow still marks the mate.
    if (hovered) return hoveredColour;
    if (mate) return mateColour;
    return k == 0 ? bestColour : k == 1 ? secondColour : furtherColour;
}

void drawBadge(CanvasPoint tip, std::int32_t number, std::uint32_t fill, std::uint32_t ring)
{
    fillCircle(tip.x + 17, tip.y - 16, 10, fill, ring, 1.5f, 255);
    // The 20 by 21 text box starts at +7, -27, which centres the number on the disc at +17, -16.
    // Move both offsets together.
    drawText(utf8ToWide(std::to_string(number)), tip.x + 7, tip.y - 27, 20, 21, 13, badgeText, AlignCentre, true, false, false);
}

void drawDropDisc(const LineArrowPlan& arrow)
{
    const CanvasPoint t = centreOf(arrow.to);
    fillCircle(t.x, t.y, 0.42f * boardCellSize(boardWidth), arrow.line == 1 ? bestColour : furtherColour, outline, 2, 90);
    drawBadge(t, arrow.line, outline, badgeText);
}
} // namespace

std::vector<LineArrowPlan> bestLineArrowPlan()
{
    std::vector<LineArrowPlan> plan;
    if (!arrowsShown()) return plan;
    const auto lines = static_cast<std::int32_t>(candidateMoveIds.size());
    const std::int32_t counted = bestLineArrows >= allLines ? lines : std::min(lines, bestLineArrows);
    // Counts how many shown lines touch each square, so that arrows sharing a square can be made
    // fainter. A line visible merely because its row is hovered is left out and does not dim the
    // others.
    std::array<std::int32_t, countedSquares> crowd{};
    const auto count = [&crowd](std::int32_t square) {
        if (square >= 0 && static_cast<std::size_t>(square) < crowd.size()) ++crowd[static_cast<std::size_t>(square)];
    };
    for (std::int32_t u = 0; u < counted; ++u) {
        const std::int32_t index = findMoveIndex(livePosition, candidateMoveIds[static_cast<std::size_t>(u)]);
        // A candidate whose id is not among the live legal moves is skipped, here and in the
        // drawing pass, so both passes agree on the lines they accept.
        if (index < 0) continue;
        const LegalMove& move = livePosition.legalMoves[static_cast<std::size_t>(index)];
        count(move.from);
        count(arrowTarget(move));
    }
    // Converts a hovered row command into a line number counted from 1. On page 0, command 312
    // gives 312 - 310 + 1 = 3; later pages add a full page of rows each. The fallback -1 matches
    // no line.
    const std::int32_t hoveredLine = analysisPanelTab == 0 && hoveredCommand >= firstRowCommand &&
                                             hoveredCommand < firstRowCommand + candidatesPerPage
                                         ? hoveredCommand - firstRowCommand + 1 + candidatesPerPage * candidateShownPage
                                         : -1;
    const auto crowdAt = [&crowd](std::int32_t square) {
        return square >= 0 && static_cast<std::size_t>(square) < crowd.size() ? crowd[static_cast<std::size_t>(square)] : 0;
    };
    // Runs from the last line to the first because later arrows cover earlier ones, which leaves
    // the best line on top.
    for (std::int32_t u = lines; u >= 1; --u) {
        const bool hovered = u == hoveredLine;
        if (!(bestLineArrows >= allLines || u <= bestLineArrows || hovered)) continue;
        const std::int32_t index = findMoveIndex(livePosition, candidateMoveIds[static_cast<std::size_t>(u - 1)]);
        if (index < 0) continue;
        const LegalMove& move = livePosition.legalMoves[static_cast<std::size_t>(index)];
        LineArrowPlan arrow;
        arrow.line = u;
        arrow.from = move.from;
        arrow.to = arrowTarget(move);
        arrow.capture = isCapture(move, arrow.to);
        arrow.mate = isForcedMate(static_cast<std::size_t>(u - 1), move);
        arrow.knight = isKnight(move);
        arrow.hovered = hovered;
        if (!hovered) {
            const std::int32_t level = arrowLevels[u == 1 ? topLineLevel : otherLineLevel];
            // The floor of 1 covers squares outside the counted range, whose count is 0, and so
            // keeps the square root below from becoming a zero divisor. A level of 80 with a
            // crowding of 4 gives 0.8 / 2 = 0.4. A hovered line skips this and keeps full opacity.
            const std::int32_t crowding = std::max({1, crowdAt(arrow.from), crowdAt(arrow.to)});
            arrow.opacity = static_cast<float>(level) / 100.0f / std::sqrt(static_cast<float>(crowding));
        }
        plan.push_back(arrow);
    }
    return plan;
}

void drawBestLineArrows()
{
    for (const LineArrowPlan& arrow : bestLineArrowPlan()) {
        globalOpacity = arrow.opacity;
        if (arrow.from >= firstHandSquare) drawDropDisc(arrow);
        else drawLineArrow(arrow.from, arrow.to, arrow.line - 1, arrow.capture, arrow.mate, arrow.knight, arrow.hovered);
    }
    // The opacity is shared by later painters, so it must go back to full once the last arrow is
    // drawn.
    globalOpacity = 1.0f;
}

CanvasPoint knightCorner(CanvasPoint from, CanvasPoint to)
{
    // A move of two cells across and one down bends at the target's column and the source's row.
    // Equal legs would go vertically first.
    return std::abs(to.x - from.x) > std::abs(to.y - from.y) ? CanvasPoint{to.x, from.y} : CanvasPoint{from.x, to.y};
}

void drawLineArrow(std::int32_t from, std::int32_t to, std::int32_t lineIndex, bool capture, bool mate, bool knight,
                   bool hovered)
{
    const bool first = lineIndex == 0;
    const std::uint32_t colour = lineColour(lineIndex, mate, hovered);
    const float width = first ? 7.0f : 2.6f;
    const int alpha = first ? 235 : 205;
    const bool glow = first && !mate;
    const CanvasPoint f = centreOf(from);
    const CanvasPoint t = centreOf(to);
    // The last leg: the whole arrow, or a knight's second leg from the bend.
    const CanvasPoint legStart = knight ? knightCorner(f, t) : f;
    const CanvasPoint d = unit(minus(t, legStart));
    // The shaft stops 12 units before the cell centre because the head's tip sits on the centre
    // itself.
    const CanvasPoint end = along(t, d, -12);
    if (knight) {
        if (glow) {
            drawLine(f.x, f.y, legStart.x, legStart.y, glowColour, 16, 50);
            drawLine(legStart.x, legStart.y, end.x, end.y, glowColour, 16, 50);
        }
        drawArrowShaft(f, legStart, width, colour, !first, capture, alpha);
        drawArrowShaft(legStart, end, width, colour, !first, capture, alpha);
        drawKneeMark(legStart, first ? 12.0f : 8.0f, colour);
    } else {
        if (glow) drawLine(f.x, f.y, end.x, end.y, glowColour, 16, 50);
        drawArrowShaft(f, end, width, colour, !first, capture, alpha);
    }
    if (mate) {
        // The dark centre line marks a mate whatever colour the shaft has. It must follow the
        // shafts, which would otherwise cover it, and it needs both legs of a knight move.
        if (knight) drawLine(f.x, f.y, legStart.x, legStart.y, outline, 2, 255);
        drawLine(legStart.x, legStart.y, end.x, end.y, outline, 2, 255);
    }
    // The head follows the direction of the last leg, so on a bent arrow it points along the
    // second leg and not straight from source to target.
    drawArrowHead(t, d, first ? 11.0f : 7.0f, colour);
    drawBadge(t, lineIndex + 1, first ? firstBadgeFill : outline, colour);
}

void drawArrowShaft(CanvasPoint start, CanvasPoint end, float width, std::uint32_t colour, bool ticks, bool capture,
                    int alpha)
{
    const float l = length(minus(end, start));
    // A shaft shorter than one unit has no useful direction and is skipped; the caller's head and
    // badge are still drawn.
    if (l < 1) return;
    const CanvasPoint d = unit(minus(end, start));
    // The normal lies to one side of the shaft: for a shaft pointing right it is (0, -1), which is
    // up on the canvas. A negative side value in the helper below reaches the opposite edge.
    const CanvasPoint n{d.y, -d.x};
    const float h = width / 2;
    drawLine(start.x, start.y, end.x, end.y, outline, width + 3, alpha);
    drawLine(start.x, start.y, end.x, end.y, colour, width, alpha);
    const auto at = [&](float t, float side) { return along(along(start, d, t), n, side); };
    if (ticks && l - 10 > 16) {
        float side = 1;
        // Ticks alternate sides every 18 units and stay clear of the last 10. A shaft of 60 units
        // gets them at 16 and 34, since 52 is past the limit of 50.
        for (float t = 16; t < l - 10; t += 18, side = -side) {
            const CanvasPoint tick[3] = {at(t, side * h), at(t - 8, side * h), at(t - 5, side * (6 + h))};
            fillPolygon(tick, colour);
        }
    }
    if (capture && l - 8 > 10) {
        // Each step puts one triangle on both edges, with a 7 unit base and a 2 unit gap. A 40
        // unit shaft gets them at 10, 19 and 28.
        for (float t = 10; t < l - 8; t += 9) {
            const CanvasPoint plus[3] = {at(t, h), at(t + 7, h), at(t + 6, 5 + h)};
            const CanvasPoint minusSide[3] = {at(t, -h), at(t + 7, -h), at(t + 6, -(5 + h))};
            fillPolygon(plus, stripeRed);
            fillPolygon(minusSide, stripeAmber);
        }
    }
}

void drawArrowHead(CanvasPoint tip, CanvasPoint direction, float size, std::uint32_t colour)
{
    const CanvasPoint n{direction.y, -direction.x};
    const CanvasPoint base = along(tip, direction, -1.6f * size);
    // The fourth corner is a notch behind the tip, giving a barbed head. For size 11 the barbs lie
    // 17.6 units back and the notch 10.45.
    const CanvasPoint head[4] = {tip, along(base, n, -size), along(tip, direction, -0.95f * size), along(base, n, size)};
    fillPolygon(head, colour, outline, 1.5f);
}

void drawKneeMark(CanvasPoint corner, float size, std::uint32_t colour)
{
    static constexpr float shape[10][2] = {{0, -0.2f},   {-1, -0.9f},  {-0.7f, -0.25f}, {-0.95f, 0.15f}, {-0.45f, 0},
                                           {0, 0.35f},   {0.45f, 0},   {0.95f, 0.15f},  {0.7f, -0.25f},  {1, -0.9f}};
    CanvasPoint crown[10];
    // The shape is in units of size around the corner, so one table serves both mark sizes.
    for (int i = 0; i < 10; ++i) crown[i] = {corner.x + shape[i][0] * size, corner.y + shape[i][1] * size};
    fillPolygon(crown, colour, outline, 1.2f);
}

std::vector<CanvasPoint> premovePoints(CanvasPoint from, CanvasPoint to)
{
    const float l = length(minus(to, from));
    if (l < 1) return {};
    const CanvasPoint d = unit(minus(to, from));
    const CanvasPoint across{-d.y, d.x};
    std::int32_t segments = static_cast<std::int32_t>(l / 22);
    // Short arrows keep three segments so that the zig-zag stays visible: 80 units divide into 3,
    // and 40 units would give 1 but are raised to 3.
    if (segments < 4) segments = 3;
    std::vector<CanvasPoint> points{from};
    for (std::int32_t i = 1; i <= segments; ++i) {
        const CanvasPoint onAxis = along(from, d, static_cast<float>(i) * l / static_cast<float>(segments));
        // The last point returns to the axis and stops 12 units early for the head. For 88 units
        // the points lie at 0, 22, 44, 66 and 76 along the axis, with side offsets 0, 6, -6, 6 and
        // 0.
        if (i == segments) points.push_back(along(onAxis, d, -12));
        else points.push_back(along(onAxis, across, i % 2 == 1 ? 6.0f : -6.0f));
    }
    return points;
}

void drawPremoveArrow(std::int32_t fromSquare, std::int32_t toSquare)
{
    const CanvasPoint f = centreOf(fromSquare);
    const CanvasPoint t = centreOf(toSquare);
    const std::vector<CanvasPoint> points = premovePoints(f, t);
    if (points.empty()) return;
    const int count = static_cast<int>(points.size());
    strokePolyline(points.data(), count, premoveGlow, 9, 70);
    strokePolyline(points.data(), count, outline, 6, 235);
    strokePolyline(points.data(), count, premoveCore, 2.6f, 245);
    // The head uses the straight line between the cells, because the last zig-zag segment runs at
    // a slant.
    drawArrowHead(t, unit(minus(t, f)), 7, premoveCore);
}
