// The engine channel and worker: one request slot, job-id cancellation, failures that reset the
// engines, and the checkers data files checked on the first job.
#include "core/session/engine_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/search_state.h"
#include "checkers_engine/trans_table.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "tests/doubles/recording.h"
#include "tests/support/engine_folder.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int patienceMs = 20000;

// Looks at the condition every few milliseconds until it holds; false when it never did.
bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

EngineRequest requestFor(std::int32_t id, GameKind kind, std::vector<std::string> moves = {})
{
    EngineRequest request;
    request.id = id;
    request.kind = static_cast<std::int32_t>(kind);
    request.moves = std::move(moves);
    return request;
}

// A program folder of the test's own: Fairy, and the two data files the build ships, cut or
// padded with zeros to the sizes asked for (a negative size leaves the file out).
class EngineWorkerTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::unique_ptr<CurrentFolder> folder;
    EngineChannel channel;
    std::thread worker;

    void SetUp() override
    {
        resetServiceDoubles();
        currentJob = 0;
        channel.window = &fakeMainWindow;
        std::filesystem::create_symlink(programFolder / "Fairy", scratch / "Fairy");
        setDataFiles(endgameDbFileBytes, nnueFileBytes);
        folder = std::make_unique<CurrentFolder>(scratch.path);
    }

    void TearDown() override
    {
        stopWorker();
        folder.reset();
        expectNoChildProcesses();
    }

    void setDataFiles(long egdbBytes, long nnueBytes)
    {
        for (const auto& [name, size] : {std::pair{endgameDbFile, egdbBytes}, std::pair{nnueFile, nnueBytes}}) {
            std::filesystem::remove(scratch / name);
            if (size < 0) continue;
            std::string bytes = readWholeFile(programFolder / name);
            bytes.resize(static_cast<std::size_t>(size), '\0');
            std::ofstream(scratch / name, std::ios::binary) << bytes;
        }
    }

    void startWorker() { worker = std::thread(engineWorkerLoop, std::ref(channel)); }

    void stopWorker()
    {
        if (!worker.joinable()) return;
        requestEngineWorkerStop(channel);
        worker.join();
    }

    // Waits until a result of job id has been posted, then takes every result out.
    std::vector<EngineResult> resultsThrough(std::int32_t id)
    {
        std::vector<EngineResult> all;
        const bool arrived = waitUntil([&] {
            std::lock_guard<std::mutex> hold(channel.lock);
            const bool posted = std::any_of(channel.results.begin(), channel.results.end(),
                                            [&](const EngineResult& result) { return result.id == id; });
            if (posted) {
                all.assign(channel.results.begin(), channel.results.end());
                channel.results.clear();
            }
            return posted;
        });
        if (!arrived) ADD_FAILURE() << "no result for job " << id;
        return all;
    }

    std::size_t postedMessages()
    {
        std::lock_guard<std::mutex> hold(postedMessagesLock);
        for (const auto& [window, message] : serviceCalls.postedMessages) {
            EXPECT_EQ(window, &fakeMainWindow);
            EXPECT_EQ(message, engineOutputMessage);
        }
        return serviceCalls.postedMessages.size();
    }
};

TEST_F(EngineWorkerTest, OnlyTheNewestRequestIsServedAndEachAtMostOnce)
{
    queueEngineRequest(channel, requestFor(1, GameKind::Checkers, {"9-13"}));
    queueEngineRequest(channel, requestFor(2, GameKind::Chess, {"e2e4"}));
    queueEngineRequest(channel, requestFor(3, GameKind::Checkers, {"11-15"}));
    EXPECT_EQ(currentJob.load(), 3);
    startWorker();

    std::vector<EngineResult> results = resultsThrough(3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, engineResultPosition);
    // After 11-15 the second side has its seven opening replies.
    EXPECT_EQ(results[0].positionState.positionText, "W:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,12,15");
    std::vector<std::string> replies;
    for (const LegalMove& move : results[0].positionState.legalMoves) replies.push_back(move.id);
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{"21-17", "22-17", "22-18", "23-18", "23-19", "24-19", "24-20"}));
    EXPECT_EQ(postedMessages(), 1u);
    // Requests 1 and 2 were replaced before the worker woke: Fairy never started.
    expectNoChildProcesses();

    // An analysis-only request posts its engine answer and no position.
    EngineRequest analysisOnly = requestFor(4, GameKind::Checkers);
    analysisOnly.analysis = 1;
    analysisOnly.analysisOnly = 1;
    analysisOnly.movetimeMs = 50;
    queueEngineRequest(channel, analysisOnly);
    results = resultsThrough(4);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, engineResultEngine);
    queueEngineRequest(channel, requestFor(5, GameKind::Chess, {"e2e4"}));
    results = resultsThrough(5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].positionState.sideToMove, 1);
    EXPECT_EQ(results[0].positionState.legalMoves.size(), 20u);
    EXPECT_EQ(postedMessages(), 3u);
}

TEST(EngineWorker, ARequestIsServedOnceAndIdZeroNever)
{
    const struct {
        std::int32_t pending;
        std::int32_t last;
        bool served;
    } cases[] = {
        {1, 0, true},  // the first request
        {4, 3, true},
        {3, 3, false}, // the one already taken
        {0, 3, false}, // no request
        {0, 0, false}, // nothing yet
    };
    for (const auto& c : cases) {
        EngineRequest pending;
        pending.id = c.pending;
        EXPECT_EQ(requestWaiting(pending, c.last), c.served) << c.pending << " after " << c.last;
    }
}

TEST_F(EngineWorkerTest, AStaleSearchIsStoppedAtOnceAndItsAnswerDropped)
{
    // A chess engine that thinks until it is told to stop, and notes when that was.
    std::filesystem::create_symlink(fakeEngineFolder / "fake-engine", scratch / "Stockfish");
    startWorker();
    EngineRequest analysis = requestFor(1, GameKind::Chess);
    analysis.analysis = 1;
    analysis.movetimeMs = 5000;
    queueEngineRequest(channel, analysis);
    ASSERT_EQ(resultsThrough(1).size(), 1u); // the position
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(scratch / "searches"); })) << "no search began";
    EXPECT_FALSE(std::filesystem::exists(scratch / "stops")); // not while the job is the newest

    queueEngineRequest(channel, requestFor(2, GameKind::Chess, {"e2e4"}));
    const std::vector<EngineResult> results = resultsThrough(2);
    ASSERT_EQ(results.size(), 1u); // the stopped search's answer is dropped
    EXPECT_EQ(results[0].kind, engineResultPosition);
    // The worker served job 2 only after the search ended; this engine never ends one by itself, and
    // a read that missed the newer job would have timed out and killed it without a word.
    EXPECT_EQ(splitString(readWholeFile(scratch / "stops"), '\n'), std::vector<std::string>{"stop"});
}

// A move check (a search of two moves) answers with each line's reply as the move list writes it
// in the position after the line's move, not as the engine's move text.
TEST_F(EngineWorkerTest, AMoveChecksRepliesAreNamedAsTheMoveListNamesThem)
{
    EngineContext context;
    EngineRequest check = requestFor(1, GameKind::Shogi, {"c3c4"});
    check.analysis = 1;
    check.analysisOnly = 1;
    check.lines = 2;
    check.movetimeMs = 300;
    check.searchMoves = {"g7g6", "c7c6"};
    const PositionState state = queryPositionState(context, check);
    const std::optional<EngineResult> answer = engineAnswer(context, check, state);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->lineMoves.size(), answer->lineReplies.size());
    std::size_t named = 0;
    for (std::size_t i = 0; i < answer->lineMoves.size(); ++i) {
        if (answer->lineReplies[i].empty()) continue;
        EngineRequest after = requestFor(2, GameKind::Shogi, {"c3c4", answer->lineMoves[i]});
        const PositionState next = queryPositionState(context, after);
        const bool isNotation = std::any_of(next.legalMoves.begin(), next.legalMoves.end(), [&](const LegalMove& move) {
            return move.notation == answer->lineReplies[i] && move.notation != move.id;
        });
        EXPECT_TRUE(isNotation) << answer->lineMoves[i] << " then " << answer->lineReplies[i];
        ++named;
    }
    EXPECT_GE(named, 1u);
}

TEST_F(EngineWorkerTest, AFailedJobStopsTheEnginesAndTheNextJobStartsThemAgain)
{
    startWorker();
    queueEngineRequest(channel, requestFor(1, GameKind::Chess, {"e2e4"}));
    ASSERT_EQ(resultsThrough(1).size(), 1u);
    EXPECT_EQ(platform::childProcessIds().size(), 1u); // Fairy stays up between jobs

    queueEngineRequest(channel, requestFor(2, GameKind::Chess, {"e2e5"}));
    const std::vector<EngineResult> failed = resultsThrough(2);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].kind, engineResultFailure);
    EXPECT_EQ(failed[0].positionState.board, std::string(81, '.'));
    EXPECT_TRUE(failed[0].positionState.legalMoves.empty());
    EXPECT_TRUE(failed[0].positionState.positionText.empty());
    expectNoChildProcesses(); // stopped while the worker lives on

    queueEngineRequest(channel, requestFor(3, GameKind::Chess, {"e2e4", "e7e5"}));
    const std::vector<EngineResult> again = resultsThrough(3);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].kind, engineResultPosition);
    EXPECT_EQ(again[0].positionState.sideToMove, 0);
}

TEST_F(EngineWorkerTest, ABadDataFileFailsEveryJobUntilItIsReplaced)
{
    setDataFiles(endgameDbFileBytes, nnueFileBytes - 1);
    startWorker();
    queueEngineRequest(channel, requestFor(1, GameKind::Checkers));
    std::vector<EngineResult> results = resultsThrough(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, engineResultFailure);
    queueEngineRequest(channel, requestFor(2, GameKind::Chess));
    results = resultsThrough(2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, engineResultFailure);
    expectNoChildProcesses(); // the check comes before any engine is started

    setDataFiles(endgameDbFileBytes, nnueFileBytes);
    queueEngineRequest(channel, requestFor(3, GameKind::Chess));
    results = resultsThrough(3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, engineResultPosition);
}

TEST_F(EngineWorkerTest, CheckersDataFilesMustHaveTheirExactSizes)
{
    const struct {
        const char* name;
        long egdb;
        long nnue;
        const char* outcome;
    } cases[] = {
        {"both right", static_cast<long>(endgameDbFileBytes), static_cast<long>(nnueFileBytes), "ok"},
        {"database missing", -1, static_cast<long>(nnueFileBytes), "validation"},
        {"database a byte long", static_cast<long>(endgameDbFileBytes) + 1, static_cast<long>(nnueFileBytes), "validation"},
        {"network a byte short", static_cast<long>(endgameDbFileBytes), static_cast<long>(nnueFileBytes) - 1, "validation"},
        {"network missing", static_cast<long>(endgameDbFileBytes), -1, "validation"},
        {"network empty", static_cast<long>(endgameDbFileBytes), 0, "validation"},
        {"database of zeros", static_cast<long>(endgameDbFileBytes), static_cast<long>(nnueFileBytes), "validation"},
        {"network of zeros", static_cast<long>(endgameDbFileBytes), static_cast<long>(nnueFileBytes), "validation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDataFiles(c.egdb, c.nnue);
        // The right size with nothing in it: the loaders refuse it.
        if (std::string(c.name) == "database of zeros") writeSizedFile(scratch / endgameDbFile, endgameDbFileBytes);
        if (std::string(c.name) == "network of zeros") writeSizedFile(scratch / nnueFile, nnueFileBytes);
        EngineContext context;
        EXPECT_EQ(failureOf([&] { initCheckersEngine(context); }), c.outcome);
        if (std::string(c.outcome) == "ok") {
            EXPECT_EQ(context.egdbBytes.size(), endgameDbFileBytes);
            EXPECT_EQ(context.nnueBytes.size(), nnueFileBytes);
            EXPECT_EQ(context.ttBuffer.size(), transTableBytes);
            EXPECT_EQ(context.egdbCache.size(), egdbCacheEntries);
            // Attached: the database answers, the network evaluates, the table is the context's.
            EXPECT_EQ(endgameMaxTotal(), 5);
            EXPECT_TRUE(nnueReady());
            EXPECT_TRUE(endgameDbInUse);
            ASSERT_NE(currentTransTable, nullptr);
            EXPECT_GE(std::size_t{currentTransTable->mask} + 1, transTableBytes / sizeof(TransCluster) / 2);
        }
        // A failed load leaves nothing attached.
        if (std::string(c.outcome) != "ok") {
            EXPECT_FALSE(nnueReady());
            EXPECT_FALSE(endgameDbInUse);
        }
    }
    // A context that ends takes its data with it: nothing points into its freed buffers.
    setDataFiles(endgameDbFileBytes, nnueFileBytes);
    {
        EngineContext context;
        initCheckersEngine(context);
        EXPECT_TRUE(nnueReady());
    }
    EXPECT_FALSE(nnueReady());
    EXPECT_FALSE(endgameDbInUse);
    EXPECT_EQ(endgameMaxTotal(), 0);
    EXPECT_EQ(currentTransTable, nullptr);
}

TEST_F(EngineWorkerTest, ShutdownEndsTheWorkerAndItsEnginesAndPostsNothingMore)
{
    startWorker();
    queueEngineRequest(channel, requestFor(1, GameKind::Chess));
    ASSERT_EQ(resultsThrough(1).size(), 1u);
    EXPECT_EQ(platform::childProcessIds().size(), 1u);
    stopWorker();
    EXPECT_EQ(currentJob.load(), -1);
    expectNoChildProcesses();
    // A request after the stop is never served.
    queueEngineRequest(channel, requestFor(2, GameKind::Checkers));
    std::lock_guard<std::mutex> hold(channel.lock);
    EXPECT_TRUE(channel.results.empty());
}

TEST(EngineChannel, ResultsOfJobsNoLongerPendingAreDropped)
{
    resetServiceDoubles();
    EngineChannel channel;
    channel.window = &fakeMainWindow;
    queueEngineRequest(channel, requestFor(5, GameKind::Chess));
    EXPECT_EQ(currentJob.load(), 5);

    EngineResult result;
    result.id = 4;
    postEngineResult(channel, result);
    EXPECT_TRUE(channel.results.empty());
    result.id = 5;
    result.kind = engineResultPosition;
    postEngineResult(channel, result);
    ASSERT_EQ(channel.results.size(), 1u);
    EXPECT_EQ(serviceCalls.postedMessages.size(), 1u);

    requestEngineWorkerStop(channel);
    postEngineResult(channel, result);
    EXPECT_EQ(channel.results.size(), 1u);
    EXPECT_EQ(serviceCalls.postedMessages.size(), 1u);
    EXPECT_EQ(currentJob.load(), -1);
    currentJob = 0;
}

TEST(EngineChannel, StalenessFollowsTheNewestJobOnServingThreadsOnly)
{
    currentJob = 7;
    threadJobId = 0;
    EXPECT_FALSE(jobIsStale());
    threadJobId = 7;
    EXPECT_FALSE(jobIsStale());
    stopSearch = 0;
    searchTickMs();
    EXPECT_EQ(stopSearch.load(), 0);
    currentJob = 8;
    EXPECT_TRUE(jobIsStale());
    searchTickMs();
    EXPECT_EQ(stopSearch.load(), 1);
    // Another thread that serves no job is never stale.
    bool otherStale = true;
    std::thread([&] { otherStale = jobIsStale(); }).join();
    EXPECT_FALSE(otherStale);
    threadJobId = 0;
    currentJob = 0;
    stopSearch = 0;
}

TEST(EngineWorker, AnEngineAnswerIsDueOnlyWhileTheGameRunsAndTheEngineIsWanted)
{
    const struct {
        const char* name;
        GameResult result;
        int sideToMove;
        std::uint8_t analysis;
        std::uint8_t enginePlays;
        std::int32_t engineSide;
        bool due;
    } cases[] = {
        {"engine to move", GameResult::Running, 1, 0, 1, 1, true},
        {"user to move", GameResult::Running, 0, 0, 1, 1, false},
        {"analysis on either side", GameResult::Running, 0, 1, 0, 1, true},
        {"nothing asked", GameResult::Running, 1, 0, 0, 1, false},
        {"game over", GameResult::Draw, 1, 1, 1, 1, false},
        {"game won", GameResult::FirstWins, 1, 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        EngineRequest request;
        request.analysis = c.analysis;
        request.enginePlays = c.enginePlays;
        request.engineSide = c.engineSide;
        PositionState state;
        state.result = c.result;
        state.sideToMove = c.sideToMove;
        EXPECT_EQ(engineResultDue(request, state), c.due) << c.name;
    }
}

TEST(EngineWorker, ResettingAContextStopsBothProgramsAndForgetsTheVariant)
{
    CurrentFolder folder{fakeEngineFolder};
    {
        EngineContext context;
        queryPositionState(context, requestFor(1, GameKind::Chess));
        startEngineProcess(context.stockfish, "./fake-engine");
        EXPECT_EQ(context.fairyVariant, 0);
        EXPECT_EQ(platform::childProcessIds().size(), 2u);
        resetEngineContext(context);
        EXPECT_FALSE(engineRunning(context.fairy));
        EXPECT_FALSE(engineRunning(context.stockfish));
        EXPECT_EQ(context.fairyVariant, -1);
        expectNoChildProcesses();
        // The next query starts Fairy again and selects the variant again.
        queryPositionState(context, requestFor(2, GameKind::Chess));
        sendEngineLine(context.fairy, "count setoption");
        EXPECT_EQ(readEngineReply(context.fairy, "count "), "count 2");
    }
    expectNoChildProcesses();
}

} // namespace
