// Threat hints of chess analysis: hanging pieces (attacked and undefended, or attacked by a
// cheaper piece) and pins against a king, found on the board and drawn under and over the pieces.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_types.h"
#include "shell/board_seams.h"
#include "shell/draw/canvas.h"

struct Pin {
    std::int32_t pinner = -1;
    std::int32_t pinned = -1;
    std::int32_t king = -1;
};

// Fixed lists: a frame that shows threats allocates nothing. A king has eight lines, so two
// kings give at most sixteen pins; every other piece can hang.
struct ThreatReport {
    std::array<std::int32_t, 64> hanging{}; // board indexes, increasing
    std::int32_t hangingCount = 0;
    std::array<Pin, 16> pins{};             // by king, then by pinning piece, in board order
    std::int32_t pinCount = 0;
};

// P 1, N 3, B 3, R 5, Q 9 (either case); any other letter, the king included, 100.
int pieceValue(char letter);
bool isSecondSidePiece(char letter);
// Nothing for checkers, shogi or a board string shorter than 64 cells.
ThreatReport findThreats(const PositionState& position, GameKind kind);

void drawThreatUnderlay(const ThreatReport& report, const BoardView& view);
void drawThreatOverlay(const ThreatReport& report, const BoardView& view);
void drawPinLine(CanvasPoint start, CanvasPoint end, std::uint32_t colour, int alpha);
