// What the board painter and board input call of the game-screen parts not built yet: the
// analysis and premove arrows (stand-ins in pending_board_parts.cpp that draw nothing until their
// part replaces them) and the drop-hint practice's refusal reasons (drop_hints.cpp).
#pragma once

#include <cstdint>

// The engine's best lines as arrows, once per frame after the pieces.
void drawBestLineArrows();
// One queued premove between two board cells, at the opacity the painter set.
void drawPremoveArrow(std::int32_t fromSquare, std::int32_t toSquare);
// Why the drop-hint practice refuses the drop (selected hand square, target): 3..6, 0 none.
std::int32_t dropRefusalReason(std::int32_t fromSquare, std::int32_t toSquare);
