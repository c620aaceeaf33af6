#include "screens/game/threat_hints.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/game_screen_services.h"
#include "screens/game/board_markers.h"
#include "shell/draw/board_geometry.h"

namespace {
constexpr int chessCells = 64;
constexpr int noAttacker = 1000;
constexpr std::uint32_t hint = 0xA6FF3D;
constexpr std::uint32_t dark = 0x050608;
constexpr std::uint32_t pinColour = 0xFF5140;

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isKing(char c)
{
    return upper(c) == 'K';
}

int sign(int n)
{
    return (n > 0) - (n < 0);
}

// The index step from one square to the next along the line towards an aligned square.
int stepTowards(int from, int to)
{
    return sign(to / 8 - from / 8) * 8 + sign(to % 8 - from % 8);
}

// The slider on `from` moves along the line to `to`: rook and queen on a row or file, bishop and
// queen on a diagonal.
bool slidesAlong(char piece, int from, int to)
{
    const int dr = std::abs(to / 8 - from / 8);
    const int df = std::abs(to % 8 - from % 8);
    const char p = upper(piece);
    const bool straight = (dr == 0) != (df == 0);
    const bool diagonal = dr == df && dr != 0;
    return ((p == 'R' || p == 'Q') && straight) || ((p == 'B' || p == 'Q') && diagonal);
}
} // namespace

int pieceValue(char letter)
{
    switch (upper(letter)) {
    case 'P': return 1;
    case 'N':
    case 'B': return 3;
    case 'R': return 5;
    case 'Q': return 9;
    default: return 100;
    }
}

bool isSecondSidePiece(char letter)
{
    return !(letter >= 'A' && letter <= 'Z');
}

ThreatReport findThreats(const PositionState& position, GameKind kind)
{
    ThreatReport report;
    if (kind != GameKind::Chess || position.board.size() < chessCells) return report;
    const std::string_view board(position.board.data(), chessCells);
    for (int i = 0; i < chessCells; ++i) {
        const char piece = board[static_cast<std::size_t>(i)];
        if (piece == '.' || isKing(piece)) continue;
        const bool second = isSecondSidePiece(piece);
        int attackers = 0;
        int defenders = 0;
        int cheapest = noAttacker;
        for (int j = 0; j < chessCells; ++j) {
            const char other = board[static_cast<std::size_t>(j)];
            if (other == '.' || !attacksSquare(board, j, i)) continue;
            if (isSecondSidePiece(other) == second) {
                ++defenders;
            } else {
                ++attackers;
                if (pieceValue(other) < cheapest) cheapest = pieceValue(other);
            }
        }
        if (attackers > 0 && (defenders == 0 || cheapest < pieceValue(piece)))
            report.hanging[static_cast<std::size_t>(report.hangingCount++)] = i;
    }
    for (int k = 0; k < chessCells; ++k) {
        const char king = board[static_cast<std::size_t>(k)];
        if (!isKing(king)) continue;
        const bool kingSecond = isSecondSidePiece(king);
        for (int p = 0; p < chessCells; ++p) {
            const char pinner = board[static_cast<std::size_t>(p)];
            if (pinner == '.' || isSecondSidePiece(pinner) == kingSecond || !slidesAlong(pinner, p, k)) continue;
            const int step = stepTowards(p, k);
            int between = -1;
            int count = 0;
            for (int s = p + step; s != k; s += step) {
                if (board[static_cast<std::size_t>(s)] == '.') continue;
                between = s;
                ++count;
            }
            if (count != 1 || isSecondSidePiece(board[static_cast<std::size_t>(between)]) != kingSecond) continue;
            if (report.pinCount < static_cast<std::int32_t>(report.pins.size()))
                report.pins[static_cast<std::size_t>(report.pinCount++)] = {p, between, k};
        }
    }
    return report;
}

void drawThreatUnderlay(const ThreatReport& report, const BoardView& view)
{
    const float sq = boardCellSize(view.width);
    for (int i = 0; i < report.hangingCount; ++i) {
        const CanvasPoint c = cellCentre(report.hanging[static_cast<std::size_t>(i)], view.width, view.flipped);
        fillCircle(c.x, c.y, 0.47f * sq, hint, 0, 0, 46);
        fillCircle(c.x, c.y, 0.36f * sq, hint, 0, 0, 58);
    }
}

void drawThreatOverlay(const ThreatReport& report, const BoardView& view)
{
    const float sq = boardCellSize(view.width);
    for (int i = 0; i < report.hangingCount; ++i) {
        const CanvasPoint corner = boardCellCorner(report.hanging[static_cast<std::size_t>(i)], view.width, view.flipped);
        const float right = corner.x + sq;
        const float top = corner.y;
        const CanvasPoint flag[3] = {{right - 4, top + 4}, {right - 4 - 0.24f * sq, top + 4}, {right - 4 - 0.05f * sq, top + 4 + 0.3f * sq}};
        fillPolygon(flag, hint, dark, 1.5f);
    }
    for (int i = 0; i < report.pinCount; ++i) {
        const Pin& pin = report.pins[static_cast<std::size_t>(i)];
        drawPinLine(cellCentre(pin.pinner, view.width, view.flipped), cellCentre(pin.king, view.width, view.flipped),
                    pinColour, 235);
        const CanvasPoint c = cellCentre(pin.pinned, view.width, view.flipped);
        drawSpikeRing(c.x, c.y, 8, 0.785f, 0.5f * sq, 0.38f * sq, 10, pinColour);
    }
}

void drawPinLine(CanvasPoint start, CanvasPoint end, std::uint32_t colour, int alpha)
{
    drawLine(start.x, start.y, end.x, end.y, dark, 4.5f, alpha);
    drawLine(start.x, start.y, end.x, end.y, colour, 1.8f, alpha);
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    if (length < 1 || length - 8 <= 12) return;
    const float dx = (end.x - start.x) / length;
    const float dy = (end.y - start.y) / length;
    const float nx = dy;
    const float ny = -dx;
    for (float t = 12; t < length - 8; t += 17) {
        const float px = start.x + t * dx;
        const float py = start.y + t * dy;
        drawLine(px - 5 * (dx + nx), py - 5 * (dy + ny), px + 5 * (dx + nx), py + 5 * (dy + ny), colour, 1.5f, alpha);
        drawLine(px - 5 * (dx - nx), py - 5 * (dy - ny), px + 5 * (dx - nx), py + 5 * (dy - ny), colour, 1.5f, alpha);
    }
}
