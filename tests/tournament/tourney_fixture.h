// currentTourney for the tests of commits and operations: installed as a start leaves it
// (resolved, tables numbered), with the recording hooks and the status line reset.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "tests/tournament/doubles/tourney_hooks_double.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

inline void installTourney(Tourney tourney)
{
    resetTourneyHooks();
    currentTourney = std::move(tourney);
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
    tourneyStatusMessage = noTourneyStatus;
    tourneyStatusTime = 0;
    tourneyConflictBout = -1;
}

inline Tourney startedEvent(TourneyFormat format, std::int32_t players, std::int32_t teams = 0)
{
    Tourney tourney = makeRoster(format, players, teams);
    startTourney(tourney);
    return tourney;
}

// Duals, two teams of two boards whose side A (team 0) fields one player: board 1's black seat
// (side A's, the board being odd) is empty and player 2 is free for it.
inline Tourney dualsWithEmptyBlackSeat()
{
    Tourney tourney = makeRoster(TourneyFormat::Duals, 4, 2);
    tourney.teamSize = 2;
    tourney.players[2].present = 0;
    startTourney(tourney);
    return tourney;
}

inline TourneyGame& currentGame(std::int32_t game)
{
    return currentTourney.games.at(static_cast<std::size_t>(game));
}

// The game of a bout of currentTourney on one board.
inline std::int32_t currentBoutGame(std::int32_t bout, std::size_t board = 0)
{
    return boutGame(currentTourney, bout, board);
}

// What an undo gives back: the tournament as it was before the change, with higher revisions
// (they only grow) and the table numbers the commit handed out afresh; games the change paired
// stay in the list, detached from their bout.
inline void expectRestored(const Tourney& before, const Tourney& after)
{
    Tourney restored = after;
    EXPECT_GT(restored.revision, before.revision);
    restored.revision = before.revision;
    ASSERT_GE(restored.games.size(), before.games.size());
    for (std::size_t g = before.games.size(); g < restored.games.size(); ++g) {
        EXPECT_EQ(restored.games[g].bout, -1) << "game " << g << " left attached";
    }
    restored.games.resize(before.games.size());
    for (std::size_t g = 0; g < before.games.size(); ++g) {
        EXPECT_GE(restored.games[g].revision, before.games[g].revision) << "game " << g;
        restored.games[g].revision = before.games[g].revision;
        restored.games[g].table = before.games[g].table;
    }
    EXPECT_EQ(restored, before);
}

// The tournament as the organiser sees it: settings, roster, log and every bout with its pairing
// and the seats and results of its games in board order; no revisions, tables or detached games.
inline Tourney organiserView(Tourney tourney)
{
    std::vector<TourneyGame> games;
    for (Bout& bout : tourney.bouts) {
        for (std::int32_t& g : bout.games) {
            TourneyGame game = tourney.games.at(static_cast<std::size_t>(g));
            game.revision = 0;
            game.table = 0;
            g = static_cast<std::int32_t>(games.size());
            games.push_back(game);
        }
    }
    tourney.games = std::move(games);
    tourney.revision = 0;
    return tourney;
}
