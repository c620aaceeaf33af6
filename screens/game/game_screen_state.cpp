#include "screens/game/game_screen_state.h"

// Written by the settings page.
std::uint8_t showCoordinates = 1;
std::uint8_t evaluationBar = 1;
std::array<std::int32_t, 4> arrowLevels{40, 30, 85, 70};
// Written by the game panel's buttons and the practice launchers.
std::uint8_t hidePieces = 0;
std::uint8_t showThreats = 0;
