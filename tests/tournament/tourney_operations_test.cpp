// Results, withdrawals, substitutions and decisions on currentTourney, and the game lists.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tournament/tourney_fixture.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_operations.h"

namespace {

constexpr std::int32_t win = 0;
constexpr std::int32_t draw = 1;
constexpr std::int32_t loss = 2;

// Knockout of four: games 0 (players 0 and 3) and 1 (1 and 2) are the semifinals.
Tourney knockoutOfFour()
{
    return startedEvent(TourneyFormat::Knockout, 4);
}

// Gauntlet of four in one group, the best two going on to a final.
Tourney groupsThenFinal()
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 4);
    tourney.advance = 2;
    startTourney(tourney);
    return tourney;
}

// Duals knockout of two teams of four.
Tourney dualsOfTwo()
{
    return startedEvent(TourneyFormat::Duals, 8, 2);
}

// The game of the final of the knockout of four, after both semifinals.
std::int32_t playSemifinals()
{
    recordResult(0, win, -1, false);
    recordResult(1, loss, -1, false);
    return currentBoutGame(currentTourney.final);
}

TEST(TourneyRecordResultTest, StatusesOnATableOfCases)
{
    struct Case {
        const char* name;
        std::function<Tourney()> event;
        std::function<std::int32_t()> game; // prepares currentTourney, then names the game
        std::int32_t result;
        std::int64_t expectedRevision;
        bool allowLive;
        RecordStatus status;
        std::int32_t statusLine;
    };
    const auto first = [] { return 0; };
    const auto liveFirst = [] {
        currentGame(0).live = 1;
        return 0;
    };
    const std::int32_t none = noTourneyStatus;
    const Case cases[] = {
        {"win", knockoutOfFour, first, win, -1, false, RecordStatus::Recorded, none},
        {"forfeit win", knockoutOfFour, first, 4, -1, false, RecordStatus::Recorded, none},
        {"game below the list", knockoutOfFour, [] { return -1; }, win, -1, false, RecordStatus::Invalid, none},
        {"game beyond the list", knockoutOfFour, [] { return 2; }, win, -1, false, RecordStatus::Invalid, none},
        {"result below -1", knockoutOfFour, first, -2, -1, false, RecordStatus::Invalid, none},
        {"result above 5", knockoutOfFour, first, 6, -1, false, RecordStatus::Invalid, none},
        {"double forfeit", knockoutOfFour, first, 5, -1, false, RecordStatus::Invalid, none},
        {"detached game", knockoutOfFour,
         [] {
             currentGame(0).bout = -1;
             return 0;
         },
         win, -1, false, RecordStatus::Invalid, none},
        {"organiser's button on a live game", knockoutOfFour, liveFirst, win, -1, false, RecordStatus::Invalid, none},
        {"finished Link game", knockoutOfFour, liveFirst, win, -1, true, RecordStatus::Recorded, none},
        {"scorekeeper saw an old revision", knockoutOfFour, first, win, 7, false, RecordStatus::StaleRevision, none},
        {"scorekeeper saw this revision", knockoutOfFour, first, win, 0, false, RecordStatus::Recorded, none},
        {"the stored result again", knockoutOfFour,
         [] {
             recordResult(0, win, -1, false);
             return 0;
         },
         win, -1, false, RecordStatus::Unchanged, none},
        {"result cleared", knockoutOfFour,
         [] {
             recordResult(0, win, -1, false);
             return 0;
         },
         -1, -1, false, RecordStatus::Recorded, none},
        {"draw in a knockout", knockoutOfFour, first, draw, -1, false, RecordStatus::Invalid, knockoutNeedsWinnerStatus},
        {"draw in Blood Rounds", [] { return startedEvent(TourneyFormat::BloodRounds, 4); }, first, draw, -1, false,
         RecordStatus::Invalid, knockoutNeedsWinnerStatus},
        {"draw in the group stage", groupsThenFinal, first, draw, -1, false, RecordStatus::Recorded, none},
        {"draw in the knockout after the groups", groupsThenFinal,
         [] {
             for (std::int32_t g = 0; g < 6; ++g) recordResult(g, win, -1, false);
             return currentBoutGame(currentTourney.final);
         },
         draw, -1, false, RecordStatus::Invalid, knockoutNeedsWinnerStatus},
        {"draw on a board of a team knockout", dualsOfTwo, [] { return 1; }, draw, -1, false, RecordStatus::Recorded, none},
        {"empty seat", dualsWithEmptyBlackSeat, [] { return 1; }, win, -1, false, RecordStatus::Invalid, none},
        {"semifinal corrected after the final", knockoutOfFour,
         [] {
             recordResult(playSemifinals(), win, -1, false);
             return 0;
         },
         loss, -1, false, RecordStatus::CommitRefused, laterMatchDependsStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTourney(c.event());
        const std::int32_t game = c.game();
        const Tourney before = currentTourney;
        const RecordStatus status = recordResult(game, c.result, c.expectedRevision, c.allowLive);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(tourneyStatusMessage, c.statusLine);
        if (c.status != RecordStatus::Recorded) {
            EXPECT_EQ(currentTourney, before);
            continue;
        }
        const TourneyGame& stored = currentGame(game);
        EXPECT_EQ(stored.result, static_cast<TourneyResult>(c.result));
        EXPECT_EQ(stored.live, 0);
        EXPECT_EQ(stored.revision, before.games[static_cast<std::size_t>(game)].revision + 1);
        EXPECT_EQ(currentTourney.revision, before.revision + 2);
        const TourneyLogEntry logged{LogKind::Result, game,
                                     static_cast<std::int32_t>(before.games[static_cast<std::size_t>(game)].result), c.result};
        EXPECT_EQ(currentTourney.log.back(), logged);
    }
}

TEST(TourneyRecordResultTest, SemifinalCorrectionNamesTheFinal)
{
    installTourney(knockoutOfFour());
    recordResult(playSemifinals(), win, -1, false);
    EXPECT_EQ(recordResult(0, -1, -1, false), RecordStatus::CommitRefused);
    EXPECT_EQ(tourneyConflictBout, currentTourney.final);
}

TEST(TourneyWithdrawalTest, OpenGameTurnsIntoAForfeitAndItsTableGoesToTheNextGame)
{
    // Three players in one group: only game 0 is at a table, the others share a player with it.
    installTourney(startedEvent(TourneyFormat::Gauntlet, 3));
    ASSERT_EQ(tabledGames(), (std::vector<std::int32_t>{0}));
    const std::int32_t leaving = currentGame(0).white;
    ASSERT_TRUE(togglePlayerWithdrawn(leaving));
    EXPECT_EQ(currentTourney.log.back(), (TourneyLogEntry{LogKind::PlayerWithdrawn, leaving, 0, 0}));
    EXPECT_EQ(effectiveResult(currentTourney, 0), TourneyResult::BlackWinsByForfeit);
    EXPECT_EQ(currentGame(0).result, TourneyResult::None) << "nothing is entered";
    // Game 0 and the other game of the player are forfeits; the one game left takes table 1.
    const std::vector<std::int32_t> finished = finishedGames();
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished.back(), 0);
    ASSERT_EQ(tabledGames().size(), 1u);
    EXPECT_EQ(currentGame(tabledGames().front()).table, 1);
    EXPECT_TRUE(waitingGames().empty());

    EXPECT_FALSE(togglePlayerWithdrawn(-1));
    EXPECT_FALSE(togglePlayerWithdrawn(3));
    EXPECT_FALSE(toggleTeamWithdrawn(0)) << "no teams";
}

TEST(TourneyWithdrawalTest, TeamWithdrawalForfeitsItsOpenBoardsOnly)
{
    installTourney(dualsOfTwo());
    recordResult(0, draw, -1, false);
    ASSERT_TRUE(toggleTeamWithdrawn(1));
    // Team 1 is side B: white on the odd boards.
    EXPECT_EQ(effectiveResult(currentTourney, 0), TourneyResult::Draw) << "a result stays";
    EXPECT_EQ(effectiveResult(currentTourney, 1), TourneyResult::BlackWinsByForfeit);
    EXPECT_EQ(effectiveResult(currentTourney, 2), TourneyResult::WhiteWinsByForfeit);
    EXPECT_EQ(currentResolved.outcomes[0], BoutOutcome::SideA);
    EXPECT_TRUE(tabledGames().empty());
    ASSERT_TRUE(toggleTeamWithdrawn(1));
    EXPECT_EQ(currentResolved.outcomes[0], BoutOutcome::Pending);
    EXPECT_EQ(tabledGames(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(TourneyWithdrawalTest, RefusedByTheJournalShowsTheStatusLine)
{
    installTourney(knockoutOfFour());
    journalAccepts = false;
    const Tourney before = currentTourney;
    EXPECT_FALSE(togglePlayerWithdrawn(0));
    EXPECT_EQ(tourneyStatusMessage, laterMatchDependsStatus);
    EXPECT_EQ(currentTourney, before);
}

// Duals knockout of two teams with teamSize 4: players 0..7 alternate between the teams, and
// player 8 is a fifth member of one team, at no board.
Tourney dualsWithAReserve(std::int32_t reserveTeam = 0)
{
    Tourney tourney = makeRoster(TourneyFormat::Duals, 9, 2);
    tourney.players[8].team = reserveTeam;
    startTourney(tourney);
    return tourney;
}

TEST(TourneySubstitutionTest, SeatCyclesThroughTheFreeMembersOfItsTeam)
{
    installTourney(dualsWithAReserve());
    // Board 2: white is side A's third member, player 4.
    ASSERT_EQ(currentGame(2).white, 4);
    ASSERT_TRUE(substitutePlayer(2, 0));
    EXPECT_EQ(currentGame(2).white, 8);
    EXPECT_EQ(currentGame(2).table, 3) << "given a table again at the same commit";
    EXPECT_EQ(currentTourney.log.back(), (TourneyLogEntry{LogKind::Substitution, 2, 4, 8}));
    ASSERT_TRUE(substitutePlayer(2, 0));
    EXPECT_EQ(currentGame(2).white, 4) << "only the board's own player and the reserve take turns";
    EXPECT_EQ(currentGame(2).revision, 2u);
    // Board 1's black seat is side A's too (odd board): player 2, or the reserve.
    ASSERT_TRUE(substitutePlayer(1, 1));
    EXPECT_EQ(currentGame(1).black, 8);
    EXPECT_EQ(currentTourney.log.back(), (TourneyLogEntry{LogKind::Substitution, 1, 1024 + 2, 1024 + 8}));
    // Team 1 has no one free.
    EXPECT_FALSE(substitutePlayer(1, 0));
}

TEST(TourneySubstitutionTest, OneFreeMemberFillsAnEmptySeatOrTheSeatOfAWithdrawnPlayer)
{
    installTourney(dualsWithEmptyBlackSeat());
    ASSERT_TRUE(substitutePlayer(1, 1));
    EXPECT_EQ(currentGame(1).black, 2);
    EXPECT_FALSE(substitutePlayer(1, 1)) << "no one else is free";

    installTourney(dualsWithAReserve(1));
    ASSERT_TRUE(togglePlayerWithdrawn(3));
    // Player 3 sits at board 1 as white, for side B.
    ASSERT_EQ(currentGame(1).white, 3);
    ASSERT_TRUE(substitutePlayer(1, 0));
    EXPECT_EQ(currentGame(1).white, 8);
    EXPECT_EQ(effectiveResult(currentTourney, 1), TourneyResult::None) << "the forfeit is gone";
}

TEST(TourneySubstitutionTest, RefusedOutsideAnOpenTeamGame)
{
    struct Case {
        const char* name;
        std::function<Tourney()> event;
        std::function<void()> prepare;
        std::int32_t game;
        int side;
    };
    const auto nothing = [] {};
    const auto dualsWithAReserveInTeam0 = [] { return dualsWithAReserve(); };
    const Case cases[] = {
        {"not Duals", knockoutOfFour, nothing, 0, 0},
        {"game with a result", dualsWithAReserveInTeam0, [] { recordResult(2, win, -1, false); }, 2, 0},
        {"live game", dualsWithAReserveInTeam0, [] { currentGame(2).live = 1; }, 2, 0},
        {"detached game", dualsWithAReserveInTeam0, [] { currentGame(2).bout = -1; }, 2, 0},
        {"side 2", dualsWithAReserveInTeam0, nothing, 2, 2},
        {"game beyond the list", dualsWithAReserveInTeam0, nothing, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTourney(c.event());
        c.prepare();
        const Tourney before = currentTourney;
        EXPECT_FALSE(substitutePlayer(c.game, c.side));
        EXPECT_EQ(currentTourney, before);
    }
}

TEST(TourneyDecisionTest, OnlyATeamKnockoutBoutTakesADecision)
{
    installTourney(knockoutOfFour());
    EXPECT_FALSE(setDualDecision(0, 0)) << "not Duals";

    Tourney groups = makeRoster(TourneyFormat::Duals, 12, 3);
    startTourney(groups);
    installTourney(groups);
    EXPECT_FALSE(setDualDecision(0, 0)) << "group stage";

    installTourney(dualsOfTwo());
    for (const auto& [bout, decision] : {std::pair{-1, 0}, {1, 0}, {0, 2}, {0, -2}}) {
        EXPECT_FALSE(setDualDecision(bout, decision)) << bout << " " << decision;
    }
    for (std::int32_t g = 0; g < 4; ++g) recordResult(g, draw, -1, false);
    currentTourney.tiedDualRule = TiedDualRule::OrganizerDecides;
    installTourney(currentTourney);
    ASSERT_EQ(currentResolved.outcomes[0], BoutOutcome::Pending);
    ASSERT_TRUE(setDualDecision(0, 1));
    EXPECT_EQ(currentResolved.outcomes[0], BoutOutcome::SideB);
    EXPECT_EQ(currentTourney.log.back(), (TourneyLogEntry{LogKind::DualDecision, 0, -1, 1}));
}

TEST(TourneyGameListsTest, TabledByTableWaitingByScheduleFinishedNewestFirst)
{
    // Knockout of eight with two boards: games 0 and 1 at tables, 2 and 3 waiting.
    Tourney tourney = startedEvent(TourneyFormat::Knockout, 8);
    tourney.boards = 2;
    installTourney(tourney);
    EXPECT_EQ(tabledGames(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(waitingGames(), (std::vector<std::int32_t>{2, 3}));
    recordResult(0, win, -1, false);
    EXPECT_EQ(tabledGames(), (std::vector<std::int32_t>{2, 1})) << "game 2 took table 1";
    EXPECT_EQ(waitingGames(), (std::vector<std::int32_t>{3}));
    recordResult(2, loss, -1, false);
    recordResult(1, win, -1, false);
    EXPECT_EQ(finishedGames(), (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_TRUE(isGamePlayable(currentTourney, 3));
    EXPECT_FALSE(isGamePlayable(currentTourney, 0));
}

} // namespace
