// Roster edits before the start, made on currentTourney directly and without undo. Each refuses
// silently once the tournament has started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tournament/tourney_model.h"

// Cleaned to 40 characters; nothing when it comes out empty or the roster is full. In Duals the
// player joins the team with the fewest players.
void addPlayer(std::u16string_view name);
void addTeam(std::u16string_view name);
// Makes up to count teams (at least 2, at most one per player) named "Team A", "Team B", ...
// and deals the players into them in serpentine order.
void autoTeams(std::int32_t count);

// The roster already has a player (a team) of this name in any letter case, the name taken as
// it would be stored. A paste, a typed name and an import all skip such a name.
bool rosterHasPlayerNamed(const Tourney& tourney, std::u16string_view name);
bool rosterHasTeamNamed(const Tourney& tourney, std::u16string_view name);
