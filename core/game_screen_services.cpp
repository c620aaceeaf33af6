// The game screens' data seams, defined once here beside their declarations, and the selection
// reset they share with the game session. The game screens supply the other functions.
#include "core/game_screen_services.h"

// Written by board input (game screens); postEngineJob, playMove and clearBoardInput reset them.
std::int32_t selectedSquare = -1;
std::int32_t dragSquare = -1;
std::vector<std::int32_t> jumpPath;
std::vector<std::int32_t> moveChooser;
std::deque<std::pair<std::int32_t, std::int32_t>> premoveQueue;
std::deque<std::int32_t> clickQueue;
// Written by the settings page.
std::uint8_t premovesOn = 1;
// Written by board input; newGame empties it.
std::vector<UserArrow> userArrows;
// Stepped by the game panels; postEngineJob resets them.
std::int32_t candidateListPage = 0;
std::int32_t practiceListPage = 0;
// Set by the command dispatcher (game screens); postEngineJob clears it.
std::uint8_t gameOverPanelClosed = 0;

std::array<EffectSlot, effectSlotCount> effectSlots{};
std::int32_t effectHead = 0;

void endBoardEffects()
{
    for (EffectSlot& slot : effectSlots) slot.duration = 0;
}

void clearSelection()
{
    selectedSquare = -1;
    dragSquare = -1;
    jumpPath.clear();
    moveChooser.clear();
}
