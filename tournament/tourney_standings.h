// Standings of a group with their tie-breaks, and the group rankings resolution hands on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tournament/tourney_resolve.h"

// Points one side earns from one decided game, by `scoring`; a loss scores 0.
struct ScoringRow {
    float win;
    float draw;
};
inline constexpr std::array<ScoringRow, 3> scoringTable{{{1.0F, 0.5F}, {3.0F, 1.0F}, {2.0F, 1.0F}}};

// Match points of a team match in Duals, whatever `scoring` says.
inline constexpr float dualWinPoints = 2.0F;
inline constexpr float dualDrawPoints = 1.0F;

enum class TieBreak : std::int32_t {
    Points = 0,
    HeadToHead = 1, // the games among the tied entrants
    SonnebornBerger = 2,
    Wins = 3,
    BoardPoints = 4,
};

// One entrant of a group. wins, draws, losses and games count decided bouts (team matches in
// Duals), not single games.
struct StandingsRow {
    std::int32_t entrant = -1;
    float points = 0;
    float sonnebornBerger = 0;
    float boardPoints = 0;
    float headToHead = 0;
    std::int32_t wins = 0;
    std::int32_t draws = 0;
    std::int32_t losses = 0;
    std::int32_t games = 0;

    friend bool operator==(const StandingsRow&, const StandingsRow&) = default;
};

// The criteria applied in order after points are level, ending with the seed; by
// tieBreakOrder, or the team order in Duals.
std::vector<TieBreak> tieBreakCriteria(const Tourney& tourney);

// Points side (0 A, 1 B) earns from a bout; -1 while it is pending or void.
float gamePoints(const Tourney& tourney, const Resolved& resolved, std::int32_t bout, int side);

// The rows of one group in standings order.
std::vector<StandingsRow> poolRows(const Tourney& tourney, const Resolved& resolved, std::int32_t group);

// Fills the group rankings and completed flags; needs the outcomes of all group bouts.
void rankGroups(const Tourney& tourney, Resolved& resolved);
