// The commit of an edited copy, table numbers, the schedule order and undo.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tournament/tourney_fixture.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_stages.h"

namespace {

std::vector<std::int32_t> tables(const Tourney& tourney)
{
    std::vector<std::int32_t> numbers;
    for (const TourneyGame& game : tourney.games) numbers.push_back(game.table);
    return numbers;
}

// ----- Commit

TEST(TourneyCommitTest, InstalledCopyIsResolvedTabledJournalledAndPublishedTwoRevisionsOn)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    const std::uint32_t before = currentTourney.revision;
    Tourney copy = currentTourney;
    copy.games[0].result = TourneyResult::WhiteWins;
    ASSERT_TRUE(commitTourney(copy));
    EXPECT_EQ(currentTourney.revision, before + 2);
    EXPECT_EQ(currentResolved.revision, before + 2);
    EXPECT_EQ(currentResolved.outcomes[0], BoutOutcome::SideA);
    EXPECT_EQ(currentGame(0).table, 1) << "a decided game keeps the table it was played at";
    // The journal consents to the copy, then writes the installed tournament (the same text).
    EXPECT_EQ(tourneyHookCalls.journalled, (std::vector<std::uint32_t>{before + 2, before + 2}));
    EXPECT_EQ(tourneyHookCalls.published, (std::vector<std::uint32_t>{before + 2}));
}

TEST(TourneyCommitTest, RefusedCommitChangesNothing)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    for (int game : {0, 1}) currentGame(game).result = TourneyResult::WhiteWins;
    installTourney(currentTourney);
    const std::int32_t final = currentTourney.final;
    currentGame(currentBoutGame(final)).result = TourneyResult::BlackWins;
    installTourney(currentTourney);
    const Tourney before = currentTourney;

    SCOPED_TRACE("a later bout with a result would be re-paired");
    Tourney conflicting = currentTourney;
    conflicting.games[0].result = TourneyResult::BlackWins;
    EXPECT_FALSE(commitTourney(conflicting));
    EXPECT_EQ(tourneyConflictBout, final);
    EXPECT_TRUE(tourneyHookCalls.journalled.empty()) << "the journal is not asked";

    SCOPED_TRACE("the journal refuses");
    journalAccepts = false;
    Tourney refused = currentTourney;
    refused.players[3].withdrawn = 1;
    EXPECT_FALSE(commitTourney(refused));
    EXPECT_EQ(tourneyHookCalls.journalled.size(), 1u);
    EXPECT_TRUE(tourneyHookCalls.published.empty());
    EXPECT_EQ(currentTourney, before);
    EXPECT_EQ(currentResolved.revision, before.revision);
}

TEST(TourneyCommitTest, HostileStructureThatWouldPairAnEntrantWithItselfIsRefused)
{
    // As a text may hold it: the winner of bout 0 meets seed 0 again in bout 1.
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 2);
    tourney.started = 1;
    addBout(tourney, BoutStage::Bracket, 0, -1, sourceSeed, 0, sourceSeed, 1);
    tourney.final = addBout(tourney, BoutStage::Bracket, 1, -1, winnerSource(0), -1, sourceSeed, 0);
    installTourney(tourney);
    const Tourney before = currentTourney;
    EXPECT_EQ(recordResult(0, 0, -1, false), RecordStatus::CommitRefused);
    EXPECT_EQ(currentTourney, before);
    EXPECT_TRUE(tourneyHookCalls.journalled.empty());
    EXPECT_EQ(recordResult(0, 2, -1, false), RecordStatus::Recorded) << "the other winner is someone else";
}

TEST(TourneyCommitTest, GameRevisionPastWhatTheTextHoldsIsRefused)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    currentGame(0).revision = maxGameRevision;
    const Tourney before = currentTourney;
    EXPECT_EQ(recordResult(0, 0, -1, false), RecordStatus::CommitRefused);
    EXPECT_EQ(currentTourney, before);
    currentGame(0).revision = maxGameRevision - 1;
    EXPECT_EQ(recordResult(0, 0, -1, false), RecordStatus::Recorded);
}

TEST(TourneyCommitTest, SecondJournalFailureInstallsWithoutPublishing)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    journalAnswers = {true, false};
    Tourney copy = currentTourney;
    copy.games[1].result = TourneyResult::BlackWins;
    EXPECT_TRUE(commitTourney(copy));
    EXPECT_EQ(currentGame(1).result, TourneyResult::BlackWins);
    EXPECT_TRUE(tourneyHookCalls.published.empty());
}

TEST(TourneyCommitTest, FullLogForgetsItsOldestEntry)
{
    Tourney tourney;
    for (std::int32_t i = 0; i < maxLogEntries; ++i) tourney.log.push_back({LogKind::PlayerWithdrawn, i, 0, 0});
    appendLogEntry(tourney, {LogKind::TeamWithdrawn, 7, 0, 0});
    ASSERT_EQ(tourney.log.size(), static_cast<std::size_t>(maxLogEntries));
    EXPECT_EQ(tourney.log.front().index, 1);
    EXPECT_EQ(tourney.log.back(), (TourneyLogEntry{LogKind::TeamWithdrawn, 7, 0, 0}));
}

// ----- Tables

TEST(TourneyTablesTest, LimitedBoardsGoInScheduleOrderAndFreedNumbersAreReused)
{
    // One group of six: round 0 is bouts 0..2 (games 0..2), six different players.
    Tourney tourney = startedEvent(TourneyFormat::Gauntlet, 6);
    tourney.boards = 2;
    resolved(tourney);
    assignTables(tourney);
    EXPECT_EQ(tourney.games[0].table, 1);
    EXPECT_EQ(tourney.games[1].table, 2);
    EXPECT_EQ(tourney.games[2].table, 0) << "the third game waits for a board";

    tourney.games[0].result = TourneyResult::Draw;
    assignTables(tourney);
    EXPECT_EQ(tourney.games[0].table, 1) << "a decided game keeps where it was played, not holding it";
    EXPECT_EQ(tourney.games[1].table, 2) << "a seated game keeps its table";
    EXPECT_EQ(tourney.games[2].table, 1) << "the waiting game takes the freed number";
    for (std::size_t g = 3; g < tourney.games.size(); ++g) EXPECT_EQ(tourney.games[g].table, 0);
}

TEST(TourneyTablesTest, PlayerSitsAtOneTableAndTheLowestFreeNumberComesFirst)
{
    // Three players in one group: every pair of games shares a player.
    Tourney group = startedEvent(TourneyFormat::Gauntlet, 3);
    resolved(group);
    assignTables(group);
    EXPECT_EQ(tables(group), (std::vector<std::int32_t>{1, 0, 0}));

    // Knockout of eight with unlimited boards: round 0 at tables 1..4; once tables 1 and 2 are
    // free the semifinal takes 1, not 5.
    Tourney knockout = startedEvent(TourneyFormat::Knockout, 8);
    resolved(knockout);
    assignTables(knockout);
    EXPECT_EQ(tables(knockout), (std::vector<std::int32_t>{1, 2, 3, 4}));
    knockout.games[0].result = TourneyResult::WhiteWins;
    knockout.games[1].result = TourneyResult::BlackWins;
    resolved(knockout);
    assignTables(knockout);
    EXPECT_EQ(tables(knockout), (std::vector<std::int32_t>{1, 2, 3, 4, 1}));

    // A withdrawn player's open game loses its table.
    knockout.players[static_cast<std::size_t>(knockout.games[3].white)].withdrawn = 1;
    assignTables(knockout);
    EXPECT_EQ(knockout.games[3].table, 0);
}

TEST(TourneyTablesTest, ScheduleKeyOrdersStagesThenBoutsRoundsAndBoards)
{
    struct Case {
        BoutStage stage;
        std::int32_t round;
        std::int32_t board;
        std::int32_t key; // with the bout index = the case's position
    };
    const Case cases[] = {
        {BoutStage::Group, 2, 0, 20'000},
        {BoutStage::Bracket, 1, 0, 1'000'000 + 16 + 10'000},
        {BoutStage::LowerBracket, 3, 3, 1'000'000 + 32 + 30'000 + 3},
        {BoutStage::GrandFinal, 0, 0, 3'000'000 + 48},
        {BoutStage::GrandFinalReset, 0, 0, 4'000'000 + 64},
        {BoutStage::ThirdPlace, 0, 1, 4'000'000 + 80 + 1},
    };
    Tourney tourney;
    for (const Case& c : cases) {
        const std::int32_t bout = addBout(tourney, c.stage, c.round, c.stage == BoutStage::Group ? 0 : -1, sourceSeed, 0,
                                          sourceSeed, 1);
        tourney.games.push_back(TourneyGame{.bout = bout, .board = c.board, .white = 0, .black = 1});
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(gameScheduleKey(tourney, static_cast<std::int32_t>(i)), cases[i].key) << "case " << i;
    }
}

// ----- Undo

TEST(TourneyUndoTest, RefusesAnEmptyLogALiveGameAndAConflict)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    EXPECT_FALSE(undoLast());

    ASSERT_EQ(recordResult(0, 0, -1, false), RecordStatus::Recorded);
    ASSERT_EQ(recordResult(1, 2, -1, false), RecordStatus::Recorded);
    SCOPED_TRACE("the final is being played over Link");
    const std::int32_t final = currentBoutGame(currentTourney.final);
    currentGame(final).live = 1;
    resetTourneyHooks();
    Tourney before = currentTourney;
    EXPECT_FALSE(undoLast()) << "taking back a semifinal would re-pair the live final";
    EXPECT_EQ(tourneyStatusMessage, laterMatchDependsStatus);
    EXPECT_EQ(tourneyConflictBout, currentTourney.final);
    EXPECT_EQ(currentTourney, before);

    SCOPED_TRACE("the newest result is the live game's own");
    currentGame(final).live = 0;
    ASSERT_EQ(recordResult(final, 0, -1, false), RecordStatus::Recorded);
    currentGame(final).live = 1;
    before = currentTourney;
    resetTourneyHooks();
    EXPECT_FALSE(undoLast());
    EXPECT_EQ(currentTourney, before);
    EXPECT_TRUE(tourneyHookCalls.journalled.empty());
}

TEST(TourneyUndoTest, SubstitutionIntoAnEmptySeatIsUndoneToTheEmptySeat)
{
    installTourney(dualsWithEmptyBlackSeat());
    ASSERT_EQ(currentGame(1).black, -1);
    ASSERT_TRUE(substitutePlayer(1, 1));
    EXPECT_EQ(currentGame(1).black, 2);
    EXPECT_EQ(currentTourney.log.back(), (TourneyLogEntry{LogKind::Substitution, 1, 1023, 1024 + 2}));
    ASSERT_TRUE(undoLast());
    EXPECT_EQ(currentGame(1).black, -1);
    EXPECT_TRUE(currentTourney.log.empty());
}

// Undo after each kind of change gives the tournament back, and undoing the changes that led up
// to it gives back the tournament as it started.
TEST(TourneyUndoTest, EachKindOfChangeIsTakenBack)
{
    struct Case {
        const char* name;
        std::function<Tourney()> event;
        std::function<void()> before; // changes made first
        std::function<bool()> change;
    };
    const auto knockout = [] { return startedEvent(TourneyFormat::Knockout, 8); };
    const auto duals = [] {
        Tourney tourney = makeRoster(TourneyFormat::Duals, 20, 4);
        tourney.teamSize = 4;
        tourney.groups = 0; // a knockout of team matches
        tourney.tiedDualRule = TiedDualRule::OrganizerDecides;
        startTourney(tourney);
        return tourney;
    };
    const auto nothing = [] {};
    const auto drawAllBoardsOfBout0 = [] {
        for (std::size_t board = 0; board < 4; ++board) recordResult(currentBoutGame(0, board), 1, -1, false);
    };
    const Case cases[] = {
        {"result", knockout, nothing, [] { return recordResult(1, 2, -1, false) == RecordStatus::Recorded; }},
        {"result that pairs the next bout", knockout, [] { recordResult(0, 0, -1, false); },
         [] { return recordResult(1, 2, -1, false) == RecordStatus::Recorded; }},
        {"result cleared", knockout, [] { recordResult(2, 0, -1, false); },
         [] { return recordResult(2, -1, -1, false) == RecordStatus::Recorded; }},
        {"player withdrawn", knockout, nothing, [] { return togglePlayerWithdrawn(5); }},
        {"player reinstated", knockout, [] { togglePlayerWithdrawn(5); }, [] { return togglePlayerWithdrawn(5); }},
        {"substitution", duals, nothing, [] { return substitutePlayer(currentBoutGame(0, 1), 0); }},
        {"substitution into an empty seat", dualsWithEmptyBlackSeat, nothing, [] { return substitutePlayer(1, 1); }},
        {"team withdrawn", duals, nothing, [] { return toggleTeamWithdrawn(1); }},
        {"tied team match decided", duals, drawAllBoardsOfBout0, [] { return setDualDecision(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTourney(c.event());
        const Tourney start = currentTourney;
        c.before();
        const Tourney beforeChange = currentTourney;
        ASSERT_TRUE(c.change());
        ASSERT_EQ(currentTourney.log.size(), beforeChange.log.size() + 1);
        ASSERT_NE(currentTourney, beforeChange);
        ASSERT_TRUE(undoLast());
        expectRestored(beforeChange, currentTourney);
        while (!currentTourney.log.empty()) ASSERT_TRUE(undoLast());
        expectRestored(start, currentTourney);
        EXPECT_EQ(tourneyStatusMessage, noTourneyStatus);
    }
}

} // namespace
