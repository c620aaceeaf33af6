// What the game logic needs from the tournament, Link and spectator screens. Those screens
// define the functions; the data is defined in core/tournament_screen_services.cpp.
#pragma once

#include <cstdint>

#include "core/game_screen_services.h"

extern std::uint8_t aiGameAtBoard;     // the tournament game at the board was started by the AI chain
extern std::uint8_t runAiMatches;      // the organiser's "Run AI matches" switch
extern std::uint8_t aiMoveWaiting;     // an engine move of a tournament match is held back

// Sets runAiMatches; switched on while a move waits, it restarts the clock and the engine.
void setRunAiMatches(bool on);

// The command's id minus 2,000,000.
void runTournamentCommand(std::int32_t localCommand);
void runLinkTabCommand(CommandId command);

extern std::int32_t tournamentTab;  // 4 = Link
extern std::int32_t liveGridBoards; // boards per page of the live-games grid, 0 off
