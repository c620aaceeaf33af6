// Tables and the order of play: which playable games sit at a numbered table, and the game
// lists the organiser screen, the spectator display and the exports are built from.
#pragma once

#include <cstdint>
#include <vector>

#include "tournament/tourney_model.h"

// Lower keys are played first: the group stage, then both brackets (the third-place match just
// before the final), the grand final, then the reset.
std::int32_t gameScheduleKey(const Tourney& tourney, std::int32_t game);

// The game belongs to a bout, has no result and both seats are filled and present; a live game
// counts.
bool isGamePlayable(const Tourney& tourney, std::int32_t game);

// Playable games keep their tables (one game a number); games with a result keep the table
// they were played at without holding it; the others lose theirs. Waiting playable games then
// take the lowest free numbers in schedule order, a player at one table at a time and at most
// `boards` tables in use.
void assignTables(Tourney& tourney);

// Stores the game's result; a game whose result is cleared waits for a table again, since the
// one it was played at may be another game's by now.
void storeResult(TourneyGame& game, TourneyResult result);

// Of currentTourney, resolved first: playable games at a table by ascending table number;
// playable games without one by schedule key; games with a result or a forfeit, newest first.
std::vector<std::int32_t> tabledGames();
std::vector<std::int32_t> waitingGames();
std::vector<std::int32_t> finishedGames();
