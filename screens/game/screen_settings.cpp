#include "screens/game/screen_settings.h"

// Written by the command dispatcher and the new-game, settings and controls pages.
std::int32_t newGameMode = 0;
std::int32_t handicap = 0;
std::int32_t textSize = 24;
std::int32_t bestLineArrows = 4;
std::int32_t controlsTab = 0;
std::int32_t bindingSlotListening = -1;
std::int32_t bindingConflict = -1;
// Also written by the practice launchers.
std::int32_t practiceAnswerNode = -1;
std::int32_t pictureStage = 0;
std::int32_t pictureTargetNode = 0;
std::int32_t pictureStartNode = 0;
