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

inline constexpr TourneyFormat allFormats[] = {TourneyFormat::Knockout, TourneyFormat::BloodRounds,
                                               TourneyFormat::Gauntlet, TourneyFormat::Duals};

inline const char* formatLabel(TourneyFormat format)
{
    constexpr const char* names[] = {"Knockout", "BloodRounds", "Gauntlet", "Duals"};
    return names[static_cast<int>(format)];
}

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

inline int between(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A roster with exactly `entrants` active entrants among absent and withdrawn ones, and random
// settings that the format accepts.
inline Tourney randomEvent(TourneyFormat format, std::int32_t entrants, std::mt19937& random)
{
    Tourney tourney;
    tourney.format = format;
    tourney.thirdPlace = static_cast<std::uint8_t>(between(random, 0, 1));
    tourney.tieBreakOrder = between(random, 0, 2);
    tourney.scoring = between(random, 0, 2);
    tourney.tiedDualRule = static_cast<TiedDualRule>(between(random, 0, 1));
    tourney.advance = between(random, 0, maxAdvance);
    const auto inactive = [&](TourneyPlayer& player) {
        if (between(random, 0, 1) == 0) {
            player.present = 0;
        } else {
            player.withdrawn = 1;
        }
    };
    if (format != TourneyFormat::Duals) {
        const std::int32_t extra = std::min(maxPlayers - entrants, between(random, 0, entrants / 4));
        std::vector<bool> active(static_cast<std::size_t>(entrants + extra), true);
        for (std::int32_t k = 0; k < extra; ++k) active[static_cast<std::size_t>(k)] = false;
        std::shuffle(active.begin(), active.end(), random);
        for (std::size_t p = 0; p < active.size(); ++p) {
            TourneyPlayer player;
            player.name = testName(u"P", static_cast<std::int32_t>(p) + 1);
            if (!active[p]) inactive(player);
            tourney.players.push_back(player);
        }
        if (format == TourneyFormat::Gauntlet) {
            const std::int32_t fewest = (entrants + maxGroupSize - 1) / maxGroupSize;
            tourney.groups = between(random, fewest, std::min(maxGroups, std::max(1, entrants / 2)));
            const SetupCheck check = checkSetup(tourney);
            if (check.code == SetupCode::GroupTooLarge) tourney.groups = check.limit;
        }
        return tourney;
    }
    // Duals: withdrawn teams and teams without an active player beside the entrants.
    const std::int32_t extraTeams = std::min(maxTeams - entrants, between(random, 0, 2));
    const std::int32_t teams = entrants + extraTeams;
    tourney.teamSize = between(random, 1, 6);
    tourney.groups = between(random, 0, std::min(maxGroups, std::max(1, entrants / 2)));
    std::vector<bool> fielded(static_cast<std::size_t>(teams), true);
    for (std::int32_t k = 0; k < extraTeams; ++k) fielded[static_cast<std::size_t>(k)] = false;
    std::shuffle(fielded.begin(), fielded.end(), random);
    const std::int32_t mostMembers = std::min(tourney.teamSize + 2, maxPlayers / teams);
    for (std::int32_t t = 0; t < teams; ++t) {
        TourneyTeam team;
        team.name = testName(u"T", t + 1);
        const bool in = fielded[static_cast<std::size_t>(t)];
        const bool withdrawTeam = !in && between(random, 0, 1) == 0;
        team.withdrawn = withdrawTeam;
        tourney.teams.push_back(team);
        const std::int32_t members = between(random, 1, mostMembers);
        for (std::int32_t m = 0; m < members; ++m) {
            TourneyPlayer player;
            player.name = testName(u"P", static_cast<std::int32_t>(tourney.players.size()) + 1);
            player.team = t;
            // An entrant keeps its first member active; a team that is out fields no one when it is not withdrawn.
            if ((in && m > 0 && between(random, 0, 3) == 0) || (!in && !withdrawTeam)) inactive(player);
            tourney.players.push_back(player);
        }
    }
    return tourney;
}
