// The tournament screens' data seams, defined once here beside their declarations. The
// tournament, Link and spectator screens supply only the functions.
#include "core/tournament_screen_services.h"

// Written by the tournament-game hand-off: the AI chain started the game at the board.
std::uint8_t aiGameAtBoard = 0;
// Written by setRunAiMatches (the organiser's switch).
std::uint8_t runAiMatches = 0;
// Set by the game session when a match move is held back; setRunAiMatches clears it.
std::uint8_t aiMoveWaiting = 0;
// Written by the organiser screen and by the Link code when hosting or joining starts.
std::int32_t tournamentTab = 0;
// Written by the live-games grid and by the Link code when live games go away.
std::int32_t liveGridBoards = 0;
