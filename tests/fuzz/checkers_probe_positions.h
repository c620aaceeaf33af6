// Positions the checkers data file drivers look up: the start and the first moves (what a book
// holds), endings of two to five pieces (what a database holds), pending jumps, kings, and men
// on the row where they would be crowned.
#pragma once

#include <vector>

#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

inline std::vector<CheckersPosition> checkersProbePositions()
{
    initCheckersTables();
    std::vector<CheckersPosition> positions;
    CheckersPosition start;
    checkersInitialPosition(start);
    positions.push_back(start);
    CheckersMove moves[checkersMaxMoves];
    const int count = checkersGenerateMoves(start, moves, nullptr);
    for (int i = 0; i < count; ++i) {
        CheckersPosition next = start;
        checkersMakeMove(next, moves[i]);
        positions.push_back(next);
    }
    for (const char* text : {"W:W32:B1", "B:WK29:BK4", "B:W18,K30:B14,K1", "W:W21,22:B10,K3", "B:W15:B11,K28",
                             "W:W5,K6:B9,K32", "B:WK1,K2:BK31,K32", "W:W12,K16:B8,20", "B:W30:B27,K26,K19",
                             "W:WK10,K14,19:B15,K23", "B:W6,7,K8:B2,K3", "W:W1,2,3:B30,31,32"}) {
        CheckersPosition position;
        if (checkersParseFen(position, text)) positions.push_back(position);
    }
    return positions;
}
