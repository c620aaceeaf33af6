// The hand-off of tournament games between the organiser and the board: what a started game sets
// up (clocks, seats, names, orientation), which games cannot start, how the result at the board
// goes back into the tournament (colours, gote, knockout draws, stale games), and the AI chain
// with its hold.
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "core/session/session_engine.h"
#include "organiser_fixture.h"
#include "shell/tournament_seams.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_placements.h"

namespace {

class Handoff : public OrganiserTest {
protected:
    // A started knockout of four; players 2 and 3 may be AI players.
    static std::int32_t installKnockout(GameKind kind, std::int32_t whiteLevel, std::int32_t blackLevel)
    {
        Tourney tourney = makeRoster(TourneyFormat::Knockout, 4);
        tourney.gameKind = kind;
        tourney.timeControl = 10;
        if (!startTourney(tourney)) return -1;
        install(std::move(tourney)); // the games of the first round are made here
        const std::int32_t g = currentTourney.bouts[0].games[0];
        const TourneyGame& first = currentTourney.games[static_cast<std::size_t>(g)];
        currentTourney.players[static_cast<std::size_t>(first.white)].aiLevel = whiteLevel;
        currentTourney.players[static_cast<std::size_t>(first.black)].aiLevel = blackLevel;
        assignTables(currentTourney);
        currentResolved.revision = -1;
        ensureResolved();
        return g;
    }

    static const TourneyGame& game(std::int32_t g) { return currentTourney.games[static_cast<std::size_t>(g)]; }

    // The game at the board ends with this result; the next ticks take it back.
    static void endAtBoard(GameResult result)
    {
        livePosition.result = result;
        tournamentTick();
    }
};

TEST_F(Handoff, StartSetsClocksSeatsNamesAndTheBoard)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 0, 3);
    ASSERT_GE(g, 0);
    startTournamentGame(g, false);
    ASSERT_EQ(matchSeats[seatEngineMatch], g);
    EXPECT_EQ(screenState, ScreenState::Game);
    EXPECT_EQ(gameMode, GameMode::TwoPlayers);
    EXPECT_EQ(timeControlOn, 1);
    EXPECT_EQ(clockMs[0], 180'000);
    EXPECT_EQ(clockMs[1], 180'000);
    EXPECT_EQ(moveTree[0].clock[1], 180'000);
    EXPECT_EQ(incrementMs, 2'000);
    EXPECT_EQ(timeControlText, u"3 + 2");
    EXPECT_EQ(sideEngine[0], 0);
    EXPECT_EQ(sideEngine[1], 3);
    EXPECT_EQ(linkPlayerNames[0], playerLabel(game(g).white));
    EXPECT_EQ(aiGameAtBoard, 0);
    EXPECT_EQ(serviceCalls.sounds.back(), soundCastling);
    EXPECT_TRUE(engineBusy) << "the first position is asked for";
}

TEST_F(Handoff, BoardFacesTheOnlyPerson)
{
    const struct {
        GameKind kind;
        std::int32_t whiteLevel;
        std::int32_t blackLevel;
        bool flipped;
    } cases[] = {
        {GameKind::Chess, 0, 0, false},    {GameKind::Chess, 0, 2, false},    {GameKind::Chess, 2, 0, true},
        {GameKind::Chess, 2, 2, false},    {GameKind::Checkers, 0, 0, true},  {GameKind::Checkers, 0, 2, true},
        {GameKind::Checkers, 2, 0, false}, {GameKind::Checkers, 2, 2, true},
    };
    for (const auto& c : cases) {
        resetOrganiser();
        const std::int32_t g = installKnockout(c.kind, c.whiteLevel, c.blackLevel);
        startTournamentGame(g, false);
        EXPECT_EQ(boardFlipped != 0, c.flipped)
            << static_cast<int>(c.kind) << " " << c.whiteLevel << " " << c.blackLevel;
        servePosition();
    }
}

TEST_F(Handoff, GamesThatCannotBePlayedHereDoNotStart)
{
    const struct {
        const char* name;
        std::function<void(std::int32_t)> set;
    } cases[] = {
        {"withdrawn player", [](std::int32_t g) { currentTourney.players[static_cast<std::size_t>(game(g).black)].withdrawn = 1; }},
        {"result entered", [](std::int32_t g) { currentTourney.games[static_cast<std::size_t>(g)].result = TourneyResult::Draw; }},
        {"played over Link", [](std::int32_t g) { currentTourney.games[static_cast<std::size_t>(g)].live = 1; }},
        {"following a remote tournament", [](std::int32_t) { followingRemoteTourney = 1; }},
        {"no such game", [](std::int32_t) { currentTourney.games.clear(); }},
    };
    for (const auto& c : cases) {
        resetOrganiser();
        const std::int32_t g = installKnockout(GameKind::Chess, 0, 0);
        c.set(g);
        const std::int32_t jobs = jobCounter;
        startTournamentGame(g, false);
        EXPECT_EQ(matchSeats[seatEngineMatch], -1) << c.name;
        EXPECT_EQ(screenState, ScreenState::Tournament) << c.name;
        EXPECT_EQ(jobCounter, jobs) << c.name;
    }
}

TEST_F(Handoff, APersonsGameIsPlayedAtTheBoardAndItsResultGoesBack)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 0, 0);
    startTournamentGame(g, false);
    servePosition();
    for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) playAndServe(move);
    ASSERT_EQ(livePosition.result, GameResult::SecondWins);
    tournamentTick();
    EXPECT_EQ(game(g).result, TourneyResult::BlackWins);
    EXPECT_EQ(resultFlashGame, g);
    EXPECT_EQ(screenState, ScreenState::Game) << "the final position stays in front for a while";
    harnessNow += gameReturnMs + 1;
    tournamentTick();
    EXPECT_EQ(screenState, ScreenState::Tournament);
    EXPECT_EQ(tournamentTab, 1);
    EXPECT_EQ(matchesFilter, 0);
    EXPECT_EQ(matchSeats[seatEngineMatch], -1);
    EXPECT_EQ(game(g).result, TourneyResult::BlackWins) << "recorded once";
}

TEST_F(Handoff, ResultsByColourAndGote)
{
    const struct {
        bool gote;
        GameResult atBoard;
        TourneyResult recorded;
    } cases[] = {
        {false, GameResult::FirstWins, TourneyResult::WhiteWins},
        {false, GameResult::SecondWins, TourneyResult::BlackWins},
        {true, GameResult::FirstWins, TourneyResult::BlackWins},
        {true, GameResult::SecondWins, TourneyResult::WhiteWins},
    };
    for (const auto& c : cases) {
        resetOrganiser();
        const std::int32_t g = installKnockout(GameKind::Shogi, 0, 0);
        currentTourney.games[static_cast<std::size_t>(g)].gote = c.gote ? 1 : 0;
        startTournamentGame(g, false);
        EXPECT_EQ(linkPlayerNames[0], playerLabel(c.gote ? game(g).black : game(g).white));
        servePosition();
        endAtBoard(c.atBoard);
        EXPECT_EQ(game(g).result, c.recorded) << c.gote << static_cast<int>(c.atBoard);
    }
}

TEST_F(Handoff, AKnockoutDrawIsNotRecordedAndAsksForADecidingGame)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 0, 0);
    screenState = ScreenState::Tournament;
    runTournamentCommand(playMatchLocal + g);
    ASSERT_EQ(matchSeats[seatEngineMatch], g);
    servePosition();
    endAtBoard(GameResult::Draw);
    EXPECT_EQ(game(g).result, TourneyResult::None);
    EXPECT_EQ(knockoutDrawTick, harnessNow);
    harnessNow += gameReturnMs + 1;
    tournamentTick();
    EXPECT_EQ(screenState, ScreenState::Tournament);
    // The deciding game is the same game, played again.
    runTournamentCommand(playMatchLocal + g);
    EXPECT_EQ(matchSeats[seatEngineMatch], g);
}

TEST_F(Handoff, AStaleResultIsDroppedAndTheBoardStillReturns)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 0, 0);
    startTournamentGame(g, false);
    servePosition();
    screenState = ScreenState::Tournament;
    // The game was changed meanwhile (its card's result buttons wait for the board, but a
    // commit can still raise its revision): the result at the board is stale.
    Tourney changed = currentTourney;
    changed.games[static_cast<std::size_t>(g)].revision += 1;
    ASSERT_TRUE(commitTourney(std::move(changed)));
    endAtBoard(GameResult::FirstWins);
    EXPECT_EQ(game(g).result, TourneyResult::None);
    EXPECT_EQ(matchSeats[seatEngineMatch], -1) << "behind the organiser the board returns at once";
}

TEST_F(Handoff, PlayMatchWhileAnotherGameRunsDoesNothing)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 8);
    ASSERT_TRUE(startTourney(tourney));
    install(std::move(tourney));
    const std::int32_t first = currentTourney.bouts[0].games[0];
    const std::int32_t second = currentTourney.bouts[1].games[0];
    runTournamentCommand(playMatchLocal + first);
    servePosition();
    screenState = ScreenState::Tournament;
    runTournamentCommand(playMatchLocal + second);
    EXPECT_EQ(matchSeats[seatEngineMatch], first);
    // Its own Play button brings the running game back to the front.
    runTournamentCommand(playMatchLocal + first);
    EXPECT_EQ(screenState, ScreenState::Game);
    // Once it is over, another game replaces it.
    livePosition.result = GameResult::Draw;
    runTournamentCommand(playMatchLocal + second);
    EXPECT_EQ(matchSeats[seatEngineMatch], second);
}

TEST_F(Handoff, TheAiChainPlaysBehindTheOrganiserAndItsHoldWaitsWithoutTheClock)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 1, 2);
    runTournamentCommand(9170);
    ASSERT_EQ(runAiMatches, 1);
    tournamentTick();
    ASSERT_EQ(matchSeats[seatEngineMatch], g);
    EXPECT_EQ(screenState, ScreenState::Tournament) << "the organiser stays in front";
    EXPECT_EQ(aiGameAtBoard, 1);
    servePosition();

    // Switched off while the engine thinks: its move is held, and the clock stops.
    runTournamentCommand(9170);
    post(engineMoveResult(pendingRequest().id, "e2e4"));
    EXPECT_EQ(aiMoveWaiting, 1);
    EXPECT_EQ(currentNode, 0);
    harnessNow += 60'000;
    updateClock();
    EXPECT_EQ(clockMs[0], 180'000) << "the wait is not charged";

    // Switched on again: the engine is asked again, the clock runs from now.
    const std::int32_t jobs = jobCounter;
    runTournamentCommand(9170);
    EXPECT_EQ(aiMoveWaiting, 0);
    EXPECT_EQ(jobCounter, jobs + 1);
    servePosition();
    post(engineMoveResult(pendingRequest().id, "e2e4"));
    EXPECT_EQ(currentNode, 1);

    // A game at the board started by a person's press is not held.
    resetOrganiser();
    const std::int32_t h = installKnockout(GameKind::Chess, 0, 2);
    startTournamentGame(h, false);
    servePosition();
    playAndServe("e2e4");
    post(engineMoveResult(pendingRequest().id, "e7e5"));
    EXPECT_EQ(aiMoveWaiting, 0);
    EXPECT_EQ(currentNode, 2);
}

// A knockout of seven AI players with a third-place match, started with tables numbered.
std::int32_t installSevenAiPlayers()
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 7);
    tourney.thirdPlace = 1;
    for (TourneyPlayer& player : tourney.players) player.aiLevel = 1;
    if (!startTourney(tourney)) return -1;
    currentTourney = std::move(tourney);
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
    return 0;
}

std::int32_t gameOfBout(std::int32_t bout)
{
    const Bout& b = currentTourney.bouts[static_cast<std::size_t>(bout)];
    return b.games.empty() ? -1 : b.games.front();
}

// The chain plays in schedule order whatever the tables say: an earlier round before a later
// one, and the third-place match before the final.
TEST_F(Handoff, TheAiChainTakesEarlierRoundsAndTheThirdPlaceMatchFirst)
{
    ASSERT_EQ(installSevenAiPlayers(), 0);
    runAiMatches = 1;
    screenState = ScreenState::Tournament;
    // The first round's game at table 1 ends: a semifinal takes table 1 while two first-round
    // games still sit at tables 2 and 3.
    const std::int32_t atOne = tabledGames().front();
    ASSERT_EQ(recordResult(atOne, 0, -1, false), RecordStatus::Recorded);
    const std::int32_t semifinal = tabledGames().front();
    ASSERT_EQ(game(semifinal).table, 1);
    ASSERT_EQ(currentTourney.bouts[static_cast<std::size_t>(game(semifinal).bout)].round, 1);
    tournamentTick();
    ASSERT_GE(matchSeats[seatEngineMatch], 0);
    EXPECT_EQ(currentTourney.bouts[static_cast<std::size_t>(game(matchSeats[seatEngineMatch]).bout)].round, 0);
    returnToTournamentScreen();

    // Both semifinals decided: the final and the third-place match wait, the final at table 1.
    for (const std::int32_t g : tabledGames()) {
        if (game(g).result == TourneyResult::None && currentTourney.bouts[static_cast<std::size_t>(game(g).bout)].round == 0) {
            ASSERT_EQ(recordResult(g, 2, -1, false), RecordStatus::Recorded);
        }
    }
    for (const std::int32_t g : tabledGames()) ASSERT_EQ(recordResult(g, 0, -1, false), RecordStatus::Recorded);
    const std::int32_t final = gameOfBout(currentTourney.final);
    const std::int32_t third = gameOfBout(currentTourney.thirdPlaceBout);
    ASSERT_GE(final, 0);
    ASSERT_GE(third, 0);
    currentTourney.games[static_cast<std::size_t>(final)].table = 1;
    currentTourney.games[static_cast<std::size_t>(third)].table = 2;
    tournamentTick();
    EXPECT_EQ(matchSeats[seatEngineMatch], third);
}

// The final decided first does not end the event while the third-place match waits: the
// Run / Pause toggle stays, no winner banner, and leaving still asks.
TEST_F(Handoff, TheEventIsNotFinishedWhileAGameIsUnplayed)
{
    ASSERT_EQ(installSevenAiPlayers(), 0);
    screenState = ScreenState::Tournament;
    tournamentTab = 1;
    while (gameOfBout(currentTourney.final) < 0) {
        for (const std::int32_t g : tabledGames()) ASSERT_EQ(recordResult(g, 0, -1, false), RecordStatus::Recorded);
    }
    ASSERT_EQ(recordResult(gameOfBout(currentTourney.final), 2, -1, false), RecordStatus::Recorded);
    ASSERT_GE(championEntrant(), 0);
    EXPECT_FALSE(tourneyFinished());
    EXPECT_TRUE(tournamentUnfinished());
    EXPECT_TRUE(tournamentHasUnsavedChanges());
    PaintedFrame frame = paintOrganiser();
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 9170)) << "Run AI matches";
    EXPECT_FALSE(frame.registered(tourneyCommandBase + 9150)) << "the winner banner's button";

    ASSERT_EQ(recordResult(gameOfBout(currentTourney.thirdPlaceBout), 0, -1, false), RecordStatus::Recorded);
    EXPECT_TRUE(tourneyFinished());
    EXPECT_FALSE(tournamentUnfinished());
    frame = paintOrganiser();
    EXPECT_FALSE(frame.registered(tourneyCommandBase + 9170));
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 9150));
    EXPECT_EQ(finalPlacements().size(), 4U);
}

TEST_F(Handoff, BackToTheOrganiserLeavesTheGameOnTheBoard)
{
    const std::int32_t g = installKnockout(GameKind::Chess, 0, 0);
    startTournamentGame(g, false);
    servePosition();
    playAndServe("e2e4");
    returnToTournamentScreen();
    EXPECT_EQ(matchSeats[seatEngineMatch], -1);
    EXPECT_EQ(screenState, ScreenState::Tournament);
    EXPECT_EQ(currentNode, 1);
    EXPECT_EQ(game(g).result, TourneyResult::None);
}

} // namespace
