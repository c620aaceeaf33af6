#include "screens/game/pending_board_parts.h"

void drawBestLineArrows() {}
void drawPremoveArrow(std::int32_t, std::int32_t) {}
