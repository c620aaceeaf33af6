// The UI thread's engine jobs: what a request asks for, job-id cancellation, the retry-once rule
// and the engine-error latch, engine moves and their pacing, analysis results, premoves.
#include <gtest/gtest.h>

#include <functional>

#include "core/draw_rules.h"
#include "core/session/game_clock.h"
#include "core/text_util.h"
#include "tests/support/live_game_harness.h"

namespace {

using SessionEngineTest = LiveGameTest;

TEST_F(SessionEngineTest, TheTimeBudgetFollowsTheClock)
{
    const struct {
        std::int64_t remaining;
        std::int32_t increment;
        std::int64_t byoyomi;
        std::int32_t budget;
    } cases[] = {
        {150000, 2000, 0, 1500}, // 5666 clamped
        {1000, 0, 0, 40},        // 33 raised
        {30000, 0, 0, 1000},
        {-20000, 0, 30000, 333}, // in byoyomi: what is left of it
        {0, 0, 0, 40},
    };
    for (const auto& c : cases) {
        clockMs = {c.remaining, c.remaining};
        incrementMs = c.increment;
        byoyomiMs = c.byoyomi;
        EXPECT_EQ(engineTimeBudget(1), c.budget) << c.remaining;
    }
}

TEST_F(SessionEngineTest, TheRequestCarriesTheStrengthTimeAndLinesOfTheMode)
{
    const struct {
        const char* name;
        GameMode mode;
        std::int32_t preset;
        std::int32_t difficulty;
        std::function<void()> arrange;
        std::int32_t movetime;
        std::int32_t weakLevel;
        std::int32_t skill;
        std::int32_t lines;
        std::uint8_t enginePlays;
    } cases[] = {
        {"untimed full strength", GameMode::PlayPersona, 0, 4, [] {}, 1050, 4, 20, 4, 1},
        {"weak level", GameMode::PlayPersona, 0, 2, [] {}, 600, 2, 0, 4, 1},
        {"3+2 with 150 s left", GameMode::PlayPersona, 10, 4, [] { clockMs[1] = 150000; }, 1500, 4, 20, 4, 1},
        {"3+0 with 1 s left", GameMode::PlayPersona, 9, 4, [] { clockMs[1] = 1000; }, 40, 4, 20, 4, 1},
        {"analysis", GameMode::Analysis, 0, 2, [] {}, 260, 4, 20, 4, 0},
        {"review", GameMode::Analysis, 0, 4, [] { reviewQueue = {0}; }, 450, 4, 20, 1, 0},
        {"move check pending", GameMode::Analysis, 0, 4, [] { trainingNode = 0; }, 900, 4, 20, 1, 0},
        {"engine match seat 3", GameMode::TwoPlayers, 0, 4, [] { matchSeats[seatEngineMatch] = 0; sideEngine = {3, 0}; }, 600, 2, 0, 4, 1},
        {"engine match, a person to move", GameMode::TwoPlayers, 0, 4, [] { matchSeats[seatEngineMatch] = 0; sideEngine = {0, 5}; }, 600, 0, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        timePreset = c.preset;
        difficulty = c.difficulty;
        newGame(GameKind::Chess, c.mode);
        c.arrange();
        postEngineJob(false);
        const EngineRequest request = pendingRequest();
        EXPECT_EQ(request.movetimeMs, c.movetime);
        EXPECT_EQ(request.weakLevel, c.weakLevel);
        EXPECT_EQ(request.skillLevel, c.skill);
        EXPECT_EQ(request.lines, c.lines);
        EXPECT_EQ(request.enginePlays, c.enginePlays);
        EXPECT_EQ(request.id, jobCounter);
        EXPECT_EQ(engineBusy, 1);
        EXPECT_EQ(lastClockTick, 0);
    }
}

TEST_F(SessionEngineTest, ResultsOfOlderJobsAreIgnoredWhateverTheirKind)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    ASSERT_TRUE(play("e2e4"));
    const std::int32_t moveJob = jobCounter;
    const EngineRequest moveRequest = pendingRequest();
    // The user leaves for analysis before the answer arrives.
    navigateHistory(historyLive);
    goToNode(0, false);
    const std::int32_t navigationJob = jobCounter;
    EXPECT_GT(navigationJob, moveJob);
    const std::string board = livePosition.board;

    // The old job's answers arrive late, even after the new one's: none of them counts.
    EngineResult oldPosition = positionResult(moveJob, queryPositionState(*rules, moveRequest));
    servePosition();
    postUnchecked(oldPosition);
    postUnchecked(engineMoveResult(moveJob, "e7e5"));
    postUnchecked(failureResult(moveJob));
    EXPECT_EQ(livePosition.board, board);
    EXPECT_EQ(livePosition.sideToMove, 0);
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(engineRetries, 0);
    EXPECT_EQ(engineError, 0);

    // A result of an unknown kind changes nothing either.
    EngineResult odd = engineMoveResult(jobCounter, "e2e4");
    odd.kind = 7;
    post(odd);
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(currentNode, 0);
}

TEST_F(SessionEngineTest, AFailedJobIsRetriedOnceThenLatchesTheEngineErrorUntilTheNextJob)
{
    timePreset = 12;
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    playAndServe("e2e4");
    ASSERT_TRUE(play("e7e5"));
    const EngineRequest first = pendingRequest();
    const std::int64_t movedAt = lastClockTick;
    ASSERT_NE(movedAt, 0);

    post(failureResult(first.id));
    const EngineRequest retry = pendingRequest();
    EXPECT_EQ(retry.id, first.id + 1);
    EXPECT_EQ(retry.moves, first.moves);
    EXPECT_EQ(engineRetries, 1);
    EXPECT_EQ(engineBusy, 1);
    EXPECT_EQ(lastClockTick, movedAt); // the clock keeps running through the retry

    post(failureResult(retry.id));
    EXPECT_EQ(engineError, 1);
    EXPECT_EQ(engineBusy, 0);
    EXPECT_EQ(lastClockTick, 0);
    EXPECT_EQ(jobCounter, retry.id); // no third try

    // Moves are refused and the clock stands still while the latch holds.
    livePosition.legalMoves = initialGameState(GameKind::Chess).legalMoves;
    const std::size_t nodes = moveTree.size();
    playMove(0);
    EXPECT_EQ(moveTree.size(), nodes);
    const std::array<std::int64_t, 2> clocks = clockMs;
    harnessNow += 5000;
    updateClock();
    EXPECT_EQ(clockMs, clocks);

    // Navigation posts a new job, which clears the latch; a later failure is retried again.
    goToNode(1, false);
    EXPECT_EQ(engineError, 0);
    EXPECT_EQ(engineRetries, 0);
    post(failureResult(jobCounter));
    EXPECT_EQ(engineRetries, 1);
    EXPECT_EQ(engineError, 0);
    servePosition();
    EXPECT_EQ(engineBusy, 0);
    EXPECT_EQ(livePosition.sideToMove, 1);
}

TEST_F(SessionEngineTest, ANewGameCancelsTheOldGamesJobs)
{
    newGame(GameKind::Checkers, GameMode::PlayPersona);
    servePosition();
    ASSERT_TRUE(play("11-15"));
    const EngineRequest old = pendingRequest();
    newGame(GameKind::Chess, GameMode::PlayPersona);
    EXPECT_GT(currentJob.load(), old.id);
    postUnchecked(positionResult(old.id, queryPositionState(*rules, old)));
    postUnchecked(failureResult(old.id));
    EXPECT_EQ(gameKind, GameKind::Chess);
    EXPECT_EQ(livePosition.legalMoves.size(), 20u);
    EXPECT_EQ(engineRetries, 0);
}

TEST_F(SessionEngineTest, AnEngineMoveThatIsNotLegalLatchesTheErrorAndIsNotPlayed)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    playAndServe("e2e4");
    post(engineMoveResult(jobCounter, "e2e4"));
    EXPECT_EQ(engineError, 1);
    EXPECT_EQ(moveTree.size(), 2u);

    // An engine answer on the user's turn is not played either.
    resetSession();
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    post(engineMoveResult(jobCounter, "e2e4"));
    EXPECT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(engineError, 0);
}

TEST_F(SessionEngineTest, EngineMovesOfAMatchBetweenEnginesKeepTheirPause)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    matchSeats[seatEngineMatch] = 0;
    matchSeats[seatEnginePause] = 2000;
    sideEngine = {5, 5};
    postEngineJob(false);
    servePosition();
    harnessNow += 10000;
    post(engineMoveResult(jobCounter, "e2e4")); // the first move after a long while: at once
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(deferredEngineResult.lastEngineMoveAt, harnessNow);
    servePosition();

    harnessNow += 500;
    post(engineMoveResult(jobCounter, "e7e5"));
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(deferredEngineResult.pending, 1);
    EXPECT_EQ(deferredEngineResult.dueAt, harnessNow + 1500);
    harnessNow += 1499;
    applyDeferredEngineResult();
    EXPECT_EQ(moveTree.size(), 2u);
    harnessNow += 1;
    applyDeferredEngineResult();
    EXPECT_EQ(deferredEngineResult.pending, 0);
    EXPECT_EQ(moveTree.size(), 3u);
    EXPECT_EQ(moveTree.back().move.id, "e7e5");

    // A held move whose job went stale meanwhile is dropped when it comes due.
    servePosition();
    harnessNow += 100;
    post(engineMoveResult(jobCounter, "g1f3"));
    ASSERT_EQ(deferredEngineResult.pending, 1);
    navigateHistory(historyLive);
    postEngineJob(false);
    harnessNow += 5000;
    applyDeferredEngineResult();
    EXPECT_EQ(moveTree.size(), 3u);
}

TEST_F(SessionEngineTest, ATournamentMoveWaitsWhileAiMatchesArePaused)
{
    timePreset = 12;
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    matchSeats[seatEngineMatch] = 0;
    sideEngine = {0, 3};
    aiGameAtBoard = 1;
    runAiMatches = 0;
    playAndServe("e2e4");
    ASSERT_NE(lastClockTick, 0);
    harnessNow += 700;
    post(engineMoveResult(jobCounter, "e7e5"));
    EXPECT_EQ(aiMoveWaiting, 1);
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(lastClockTick, 0);
    EXPECT_EQ(clockMs[1], 600000 - 700); // charged up to the hold, then stopped
    harnessNow += 60000;
    updateClock();
    EXPECT_EQ(clockMs[1], 600000 - 700);
}

TEST_F(SessionEngineTest, AnalysisKeepsTheDeepestEvaluationAndWidensTheLines)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    servePosition();
    EngineResult analysis;
    analysis.kind = engineResultEngine;
    analysis.lineMoves = {"e2e4", "d2d4", "g1f3", "c2c4"};
    analysis.lineScores = {30, 25, 20, 15};
    analysis.lineTexts = {"30 e2e4 e7e5", "25 d2d4", "20 g1f3", "15 c2c4"};

    const struct {
        std::int32_t depth;
        std::int32_t score;
        std::int32_t keptDepth;
        std::int32_t keptScore;
    } steps[] = {{12, 40, 12, 40}, {18, 35, 18, 35}, {12, 90, 18, 35}, {18, 20, 18, 20}};
    for (const auto& s : steps) {
        analysis.id = jobCounter;
        analysis.depth = s.depth;
        analysis.score = s.score;
        post(analysis);
        EXPECT_EQ(moveTree[0].evalDepth, s.keptDepth);
        EXPECT_EQ(moveTree[0].eval, s.keptScore);
        EXPECT_EQ(moveTree[0].analysed, 1);
        EXPECT_EQ(analysisDepth, s.depth); // the panel shows the latest
        EXPECT_EQ(engineBusy, 0);          // widening never holds up a move
    }
    // Four lines of twenty moves asked eight; four again for eight gave one long pass, then no more.
    EXPECT_EQ(analysisLines, 8);
    EXPECT_EQ(analysisWidenings, 4);
    EXPECT_EQ(pendingRequest().movetimeMs, 4000);
    EXPECT_EQ(pendingRequest().analysisOnly, 1);
    EXPECT_EQ(widerAnalysisRunning, 0);

    // Shogi: every line asked for doubles the lines; fewer than asked runs one 4000 ms pass.
    resetSession();
    newGame(GameKind::Shogi, GameMode::Analysis);
    const struct {
        std::size_t reported;
        std::int32_t lines;
        std::int32_t movetime;
        std::uint8_t running;
    } widening[] = {{4, 8, 1500, 1}, {8, 16, 1500, 1}, {12, 16, 4000, 1}, {12, 16, 4000, 0}};
    for (const auto& w : widening) {
        SCOPED_TRACE(w.reported);
        analysis.id = jobCounter;
        analysis.lineMoves.assign(w.reported, "c3c4");
        analysis.lineScores.assign(w.reported, 10);
        const std::int32_t before = jobCounter;
        post(analysis);
        EXPECT_EQ(analysisLines, w.lines);
        EXPECT_EQ(widerAnalysisRunning, w.running);
        EXPECT_EQ(jobCounter, before + w.running);
        EXPECT_EQ(pendingRequest().movetimeMs, w.movetime);
        EXPECT_EQ(pendingRequest().lines, w.lines);
    }
}

TEST_F(SessionEngineTest, AReviewStepsThroughTheQueueAndRunsItsFollowUp)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    servePosition();
    for (const char* move : {"e2e4", "e7e5"}) playAndServe(move);
    goToNode(0, false);
    reviewQueue = {1, 2};
    pendingFollowUp = 2;
    postEngineJob(false);
    EXPECT_EQ(pendingRequest().lines, 1);
    servePosition();
    EngineResult analysis;
    analysis.kind = engineResultEngine;
    analysis.lineMoves = {"e2e4"};
    analysis.lineScores = {20};
    for (const std::int32_t expected : {1, 2}) {
        analysis.id = jobCounter;
        post(analysis);
        EXPECT_EQ(currentNode, expected);
        servePosition();
    }
    EXPECT_EQ(practiceKind, 0);
    analysis.id = jobCounter;
    post(analysis);
    // The follow-up looked for a mistake in the scored line: an even game has none.
    EXPECT_EQ(practiceKind, 2);
    EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
    EXPECT_EQ(serviceCalls.sounds.back(), soundWrong);
    EXPECT_EQ(pendingFollowUp, 0);
    for (const std::int32_t node : {0, 1, 2}) EXPECT_EQ(moveTree[static_cast<std::size_t>(node)].analysed, 1);
}

TEST_F(SessionEngineTest, QueuedPremovesAndClicksAreReplayedWhenThePositionArrives)
{
    // The persona is to move after the user's e7; the user queued the promotion e7e8.
    startFrom(GameKind::Chess, GameMode::PlayPersona, "7k/4P3/8/8/8/8/8/K7 w - - 0 1");
    playAndServe("a1a2");
    post(engineMoveResult(jobCounter, "h8g7"));
    premoveQueue.push_back({12, 4});
    clickQueue.push_back(33);
    servePosition();
    EXPECT_EQ(moveTree.back().move.id, "e7e8q");
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_EQ(matchSeats[seatPremoveOwner], 0);
    // The premove posted a job: the click waits for its answer.
    EXPECT_TRUE(serviceCalls.boardClicks.empty());
    servePosition();
    EXPECT_EQ(serviceCalls.boardClicks, (std::vector<std::int32_t>{33}));

    // A premove that fits no legal move empties the queue.
    post(engineMoveResult(jobCounter, "g7h7"));
    premoveQueue = {{0, 63}, {8, 0}};
    servePosition();
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_EQ(moveTree.back().move.id, "g7h7");

    // With premoves switched off the queue is dropped.
    premovesOn = 0;
    premoveQueue = {{4, 12}};
    playAndServe("a2a3");
    EXPECT_TRUE(premoveQueue.empty());
}

TEST_F(SessionEngineTest, ThePersonaPreparesAReactionWhenItsMoveOffersAPiece)
{
    const struct {
        const char* name;
        const char* start;
        const char* move;
        const char* line;
        std::int32_t reaction;
    } cases[] = {
        {"knight offered to a pawn", "4k3/8/8/3P4/8/5n2/8/K7 b - - 0 1", "f3e5", "-40 f3e5 d5e6", -1},
        {"knight offered and expected taken", "4k3/8/8/8/3P4/5n2/8/K7 b - - 0 1", "f3e5", "-40 f3e5 d4e5", 24},
        {"queen offered", "4k3/8/8/8/3P4/8/4q3/K7 b - - 0 1", "e2e5", "-900 e2e5 d4e5", 26},
        {"a capture is no offer", "4k3/8/8/4N3/3P4/5n2/8/K7 b - - 0 1", "f3e5", "0 f3e5 d4e5", -1},
        {"the king offers nothing", "4k3/8/8/8/8/3P4/8/K7 b - - 0 1", "e8e7", "0 e8e7 d3d4", -1},
        {"a line for another move", "4k3/8/8/8/3P4/5n2/8/K7 b - - 0 1", "f3e5", "0 f3d2 d4e5", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        playAs = 0;
        startFrom(GameKind::Chess, GameMode::PlayPersona, c.start);
        ASSERT_EQ(livePosition.sideToMove, aiSide);
        EngineResult answer = engineMoveResult(jobCounter, c.move);
        answer.lineTexts = {c.line};
        post(answer);
        EXPECT_EQ(moveTree.back().move.id, c.move);
        EXPECT_EQ(reactionLine, c.reaction);
        if (c.reaction >= 0) {
            EXPECT_EQ(reactionMoveId, splitString(c.line, ' ')[2]);
        }
    }
}

} // namespace
