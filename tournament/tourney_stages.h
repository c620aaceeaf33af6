// Building blocks of the stages the start lays out: bouts, seeded brackets with byes, the
// lower bracket of Blood Rounds, round-robin schedules and the deal into groups.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tournament/tourney_model.h"

// Appends a bout with no stored entrants, no decision and no games; returns its index.
std::int32_t addBout(Tourney& tourney, BoutStage stage, std::int32_t round, std::int32_t group, std::int32_t sourceA,
                     std::int32_t seedA, std::int32_t sourceB, std::int32_t seedB);

// The smallest power of two that is at least 2 and at least entries.
std::int32_t bracketSize(std::int32_t entries);

// 1-based seed positions down a bracket of size (a power of two): 8 gives 1 8 4 5 2 7 3 6.
std::vector<std::int32_t> seedOrder(std::int32_t size);

struct BracketEntry {
    std::int32_t source = sourceSeed;
    std::int32_t seed = -1;
};
using BracketRounds = std::vector<std::vector<std::int32_t>>; // per round, bout indexes

// A single-elimination bracket over entries in seed order; entries missing from a full
// bracket are byes of the top seeds.
BracketRounds buildKnockoutBracket(Tourney& tourney, const std::vector<BracketEntry>& entries, BoutStage stage);

// The match for third place between the losers of the two semifinals; needs two rounds.
void addThirdPlaceBout(Tourney& tourney, const BracketRounds& bracket);

// Blood Rounds after the upper bracket: the lower bracket, the grand final and its reset.
void buildLowerBracketAndFinals(Tourney& tourney, const BracketRounds& upper);

using RoundRobinPair = std::pair<std::int32_t, std::int32_t>; // positions; the first is side A
// Every pair of positions 0..n-1 once, in n - 1 rounds (n when n is odd, where position n is
// the rest marker and its pairs are rest rounds). Colours come out even: each position has
// white in half its games, one more or less when that number is odd.
std::vector<std::vector<RoundRobinPair>> roundRobinSchedule(std::int32_t n);

// Where the i-th of a serpentine deal over count slots lands: 0 1 2 2 1 0 0 1 ...
std::int32_t serpentineSlot(std::int32_t i, std::int32_t count);

// Positions 0..entrants-1 dealt into groups in serpentine order (0 1 2 2 1 0 0 1 ...).
std::vector<std::vector<std::int32_t>> dealGroups(std::int32_t entrants, std::int32_t groups);
