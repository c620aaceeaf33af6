// Small builders for tournament tests and benchmarks: rosters, started events, results, and
// playing an event out with random results.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tournament/tourney_resolve.h"
#include "tournament/tourney_setup.h"

inline std::u16string testName(const char16_t* stem, std::int32_t number)
{
    const std::string digits = std::to_string(number);
    std::u16string name(stem);
    name.append(digits.begin(), digits.end());
    return name;
}

// Players "P1", "P2", ... all present; in Duals also teams "T1", ... with the players dealt
// round the teams (player i joins team i mod teams).
inline Tourney makeRoster(TourneyFormat format, std::int32_t players, std::int32_t teams = 0)
{
    Tourney tourney;
    tourney.format = format;
    for (std::int32_t t = 0; t < teams; ++t) {
        TourneyTeam team;
        team.name = testName(u"T", t + 1);
        team.colour = t % maxTeamColours;
        tourney.teams.push_back(team);
    }
    for (std::int32_t p = 0; p < players; ++p) {
        TourneyPlayer player;
        player.name = testName(u"P", p + 1);
        player.team = teams > 0 ? p % teams : -1;
        tourney.players.push_back(player);
    }
    return tourney;
}

inline std::int32_t boutGame(const Tourney& tourney, std::int32_t bout, std::size_t board = 0)
{
    return tourney.bouts[static_cast<std::size_t>(bout)].games.at(board);
}

// The result of a bout's game on one board.
inline void setBoutResult(Tourney& tourney, std::int32_t bout, TourneyResult result, std::size_t board = 0)
{
    tourney.games[static_cast<std::size_t>(boutGame(tourney, bout, board))].result = result;
}

inline Resolved resolved(Tourney& tourney)
{
    Resolved result;
    resolve(tourney, result);
    return result;
}

inline bool isGroupOrDualsBoard(const Tourney& tourney, const Bout& bout)
{
    return bout.stage == BoutStage::Group || isTeamTourney(tourney);
}

// Enters random results into every open game of every bout whose entrants are known, resolving
// between rounds, until nothing is left to play. Draws only where they leave no bout stuck (the
// group stage and the boards of a team match); a tied team match that stays open gets a random
// decision. Bouts from index `stopBefore` on are left alone. Returns the final resolution.
inline Resolved playOut(Tourney& tourney, std::mt19937& random, std::int32_t stopBefore = maxBouts)
{
    Resolved state;
    std::uniform_int_distribution<int> pick(0, 5);
    for (;;) {
        resolve(tourney, state);
        bool changed = false;
        for (std::size_t b = 0; b < std::min(tourney.bouts.size(), static_cast<std::size_t>(stopBefore)); ++b) {
            if (state.outcomes[b] != BoutOutcome::Pending) continue;
            Bout& bout = tourney.bouts[b];
            const bool drawsAllowed = isGroupOrDualsBoard(tourney, bout);
            bool entered = false;
            for (std::int32_t g : bout.games) {
                TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
                if (game.result != TourneyResult::None || effectiveResult(tourney, g) != TourneyResult::None) continue;
                const int roll = pick(random);
                game.result = roll < 2 ? TourneyResult::WhiteWins
                              : roll < 4 || !drawsAllowed ? TourneyResult::BlackWins
                                                          : TourneyResult::Draw;
                entered = true;
            }
            if (!entered && isTeamTourney(tourney) && !bout.games.empty() && bout.stage != BoutStage::Group) {
                bout.decision = static_cast<std::int32_t>(random() % 2);
                entered = true;
            }
            changed = changed || entered;
        }
        if (!changed) return state;
    }
}
