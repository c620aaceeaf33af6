#include "screens/game/player_bars.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/board_input.h"
#include "screens/game/panel_chrome.h"
#include "shell/board_seams.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/pending_painters.h"
#include "screens/game/command_dispatch.h"

namespace {
constexpr std::uint32_t activeColour = 0x9BEA9A;
constexpr std::uint32_t inactiveColour = 0xBCB9AE;
constexpr std::uint32_t warningColours[4] = {0, 0xFFD84A, 0xFF8A2A, 0xFF5140};
constexpr float warningBlend[4] = {0, 0.15f, 0.22f, 0.3f};
constexpr std::uint32_t activeClockFill = 0x15352B;
constexpr std::uint32_t warningBase = 0x111418;
constexpr char handOrder[] = "PLNSGBR";
constexpr CommandId firstHandPremoveCommand = 291;
constexpr float handPieceStep = 49;
constexpr float takenPieceStep = 20;

bool sideActive(std::int32_t side, const PositionState& position)
{
    return position.result == GameResult::Running && position.sideToMove == side;
}

void drawHand(const BoardView& view, std::int32_t side, float y)
{
    const std::string& hand = view.position.hand;
    const bool active = sideActive(side, view.position);
    const bool previewing = viewedNode >= 0;
    // A selected hand square is a piece of the side that selected it: the side premoving, else the
    // side to move. Only that side's piece and count are shown selected.
    const std::int32_t premoving = localControlledSide();
    const bool selectingSide = side == (premoving >= 0 ? premoving : view.position.sideToMove);
    float x = 435;
    for (int i = 0; i < 7; ++i) {
        const char letter = side == 0 ? handOrder[i] : static_cast<char>(handOrder[i] - 'A' + 'a');
        const auto count = std::count(hand.begin(), hand.end(), letter);
        if (count == 0) continue;
        const std::int32_t square = firstHandSquare + i;
        const bool selected = selectingSide && selectedSquare == square;
        if (active && !previewing && !engineToMove(view.position)) {
            drawButton(firstHandCommand + i, u"", x, y, 46, 34, selected, 16);
        } else if (!active && !previewing && view.position.result == GameResult::Running &&
                   (premoving == side ||
                    (twoPlayerPremovesAllowed() &&
                     (matchSeats[seatPremoveSide] == -1 || matchSeats[seatPremoveSide] == view.position.sideToMove)))) {
            drawButton(firstHandPremoveCommand + i, u"", x, y, 46, 34, selected, 16);
        }
        drawPiece(GameKind::Shogi, letter, false, x, y, 33);
        const char16_t digits[2] = {static_cast<char16_t>(u'0' + count / 10), static_cast<char16_t>(u'0' + count % 10)};
        const std::u16string_view number = count < 10 ? std::u16string_view(digits + 1, 1) : std::u16string_view(digits, 2);
        drawText(number, x + 29, y, 16, 34, 14, selected ? darkInk : creamText, AlignNear, false,
                 false, false);
        x += handPieceStep;
    }
}

void drawTaken(const BoardView& view, std::int32_t side, float y)
{
    const std::int32_t node = view.node >= 0 && static_cast<std::size_t>(view.node) < moveTree.size() ? view.node : 0;
    float x = 430;
    for (const char letter : moveTree[static_cast<std::size_t>(node)].captured) {
        if (pieceColour(letter) == side || pieceColour(letter) < 0) continue;
        drawPiece(view.kind, letter, false, x, y, 30);
        x += takenPieceStep;
    }
}
} // namespace

int clockWarningLevel(std::int32_t side)
{
    if (!timeControlOn || gameMode == GameMode::Analysis || viewedNode >= 0 || side < 0 || side > 1) return 0;
    const auto s = static_cast<std::size_t>(side);
    const std::int64_t total = std::max<std::int64_t>(1, moveTree[0].clock[s] + byoyomiMs);
    std::int64_t left = clockMs[s];
    if (left <= 0) left += byoyomiMs;
    if (left <= std::min<std::int64_t>(total / 10, 10000)) return 3;
    if (left <= std::min<std::int64_t>(total / 4, 30000)) return 2;
    if (left <= std::min<std::int64_t>(total / 2, 60000)) return 1;
    return 0;
}

std::uint32_t clockWarningColour(std::int32_t side)
{
    const int level = clockWarningLevel(side);
    if (level > 0) return warningColours[level];
    return sideActive(side, livePosition) ? activeColour : inactiveColour;
}

std::u16string sideWord(std::int32_t side)
{
    if (gameKind == GameKind::Shogi) return gameText(side == 0 ? 35 : 36);
    if (gameKind == GameKind::Checkers) return gameText(side == 0 ? 2 : 1);
    return gameText(side == 0 ? 1 : 2);
}

std::u16string sideName(std::int32_t side)
{
    if (matchSeats[seatLinkGame] >= 0 || matchSeats[seatEngineMatch] >= 0)
        return linkPlayerNames[static_cast<std::size_t>(side == 1 ? 1 : 0)];
    if (gameMode == GameMode::PlayPersona) return side == aiSide ? u"Tovrin" : gameText(0);
    return sideWord(side);
}

void drawPlayerBar(const BoardView& view, std::int32_t side, float y)
{
    const bool active = sideActive(side, view.position);
    const int level = clockWarningLevel(side);
    const std::uint32_t warning = level > 0 ? warningColours[level] : active ? activeColour : inactiveColour;
    if (active || level > 0) {
        const std::uint32_t fill = level > 0 ? blendColour(warningBase, warning, warningBlend[level]) : activeClockFill;
        fillRect(785, y - 1, 135, 34, fill, 255);
        float pen = level > 0 ? 2.5f : 1.0f;
        if (level == 3 && active && !reducedMotion) {
            // The last stage pulses once a second for the side to move.
            const auto phase = static_cast<float>(tickCount() % 1000) / 1000.0f;
            pen = 2.0f + 0.5f * std::sin(6.2831853f * phase);
        }
        strokeRect(785, y - 1, 135, 34, warning, pen);
        drawLine(785, y, 785, y + 32, warning, 3, 255);
    }
    const std::uint32_t marker = active ? activeColour : inactiveColour;
    const CanvasPoint triangle[3] = {{311.6f, y + 8}, {320.4f, y + 12.48f}, {316, y + 24}};
    fillPolygon(triangle, marker);
    drawText(sideName(side), 331, y, 98, 32, 18, marker, AlignNear, true, false, false);
    if (view.kind == GameKind::Shogi) drawHand(view, side, y);
    else drawTaken(view, side, y);
    for (int k = 0; k < level; ++k)
        drawLine(794 + 8.0f * static_cast<float>(k), y + 26, 800 + 8.0f * static_cast<float>(k), y + 6, warning, 3, 255);
    drawText(clockText(side), 790, y - 1, 130, 34, 24, warning, AlignFar, true, false, false);
}
