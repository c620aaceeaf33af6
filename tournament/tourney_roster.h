// Roster edits before the start, made on currentTourney directly and without undo. Each refuses
// silently once the tournament has started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Cleaned to 40 characters; nothing when it comes out empty or the roster is full. In Duals the
// player joins the team with the fewest players.
void addPlayer(std::u16string_view name);
void addTeam(std::u16string_view name);
// Makes up to count teams (at least 2, at most one per player) named "Team A", "Team B", ...
// and deals the players into them in serpentine order.
void autoTeams(std::int32_t count);
