// The road of a move through the live game with real engines: the user's move goes into the
// tree at once, the engine worker's position replaces the provisional one, and the engine's
// reply is found among the legal moves and played. Until the worker plays by itself, the
// reply comes from Stockfish, our Fairy or the checkers generator and is fed in as the
// worker's engine result.
#include <gtest/gtest.h>

#include "core/engine_process.h"
#include "core/text_util.h"
#include "tests/support/live_game_harness.h"

namespace {

// The best move of an engine program at a small depth.
std::string searchedReply(const std::filesystem::path& program, const EngineRequest& request)
{
    EngineProcess engine;
    startEngineProcess(engine, program);
    if (request.kind == static_cast<std::int32_t>(GameKind::Shogi))
        sendEngineLine(engine, "setoption name UCI_Variant value shogi");
    sendEngineLine(engine, positionCommand(request));
    sendEngineLine(engine, "go depth 3");
    const std::vector<std::string> words = splitString(readEngineReply(engine, "bestmove"), ' ');
    stopEngineProcess(engine);
    return words.size() >= 2 ? words[1] : std::string();
}

std::string stockfishReply(const EngineRequest& request)
{
    return searchedReply(stockfishProgram, request);
}

// Our Fairy searches through the engine it forwards searches to.
std::string fairyReply(const EngineRequest& request)
{
    return searchedReply(fairyProgram, request);
}

// A legal move of the checkers generator.
std::string checkersReply(const EngineRequest& request)
{
    EngineContext context;
    const PositionState state = checkersPositionState(context, request);
    return state.legalMoves.empty() ? std::string() : state.legalMoves.front().id;
}

class LiveGameRoadTest : public LiveGameTest {
protected:
    // One user move and one engine reply through the worker; checks each step of the road.
    void userMoveThenEngineReply(const std::string& userMove, std::string (*reply)(const EngineRequest&))
    {
        const std::int32_t before = currentNode;
        const std::size_t nodes = moveTree.size();
        ASSERT_TRUE(play(userMove));
        // In the tree and on the board at once; the position is provisional.
        EXPECT_EQ(moveTree.size(), nodes + 1);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].parent, before);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, userMove);
        EXPECT_FALSE(moveTree[static_cast<std::size_t>(currentNode)].hasPosition);
        EXPECT_TRUE(livePosition.legalMoves.empty());
        EXPECT_EQ(engineBusy, 1);
        EXPECT_EQ(livePosition.sideToMove, aiSide);

        awaitWorker();
        EXPECT_EQ(engineBusy, 0);
        ASSERT_TRUE(moveTree[static_cast<std::size_t>(currentNode)].hasPosition);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].position.positionText, livePosition.positionText);
        ASSERT_FALSE(livePosition.legalMoves.empty());
        EXPECT_EQ(livePosition.sideToMove, aiSide);
        const EngineRequest request = pendingRequest();
        EXPECT_EQ(request.enginePlays, 1);
        EXPECT_EQ(request.engineSide, aiSide);

        const std::string answer = reply(request);
        ASSERT_GE(findMoveIndex(livePosition, answer), 0) << answer;
        const std::int32_t userNode = currentNode;
        post(engineMoveResult(request.id, answer));
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].parent, userNode);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, answer);
        EXPECT_EQ(jobCounter, request.id + 1); // the reply's own job

        awaitWorker();
        EXPECT_EQ(engineBusy, 0);
        EXPECT_EQ(livePosition.sideToMove, 1 - aiSide);
        EXPECT_FALSE(livePosition.legalMoves.empty());
        EXPECT_EQ(engineError, 0);
    }
};

TEST_F(LiveGameRoadTest, ChessAgainstStockfishThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Chess, GameMode::PlayPersona);
    EXPECT_EQ(aiSide, 1);
    EXPECT_EQ(engineBusy, 0); // the start position needs no answer
    awaitWorker();
    EXPECT_EQ(livePosition.legalMoves.size(), 20u);

    userMoveThenEngineReply("e2e4", stockfishReply);
    userMoveThenEngineReply(livePosition.legalMoves.front().id, stockfishReply);
    EXPECT_EQ(pathToNode(currentNode).size(), 4u);
    EXPECT_EQ(serviceCalls.feedbackEvents.size(), 4u);
}

TEST_F(LiveGameRoadTest, ChessAgainstFairyThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Chess, GameMode::PlayPersona);
    awaitWorker();
    userMoveThenEngineReply("d2d4", fairyReply);
    userMoveThenEngineReply("c2c4", fairyReply);
}

TEST_F(LiveGameRoadTest, CheckersAgainstTheGeneratorThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Checkers, GameMode::PlayPersona);
    EXPECT_EQ(boardFlipped, 1); // the user's men start at the top of the checkers board: flipped to the bottom
    awaitWorker();
    ASSERT_EQ(livePosition.legalMoves.size(), 7u);
    userMoveThenEngineReply("11-15", checkersReply);
    userMoveThenEngineReply(livePosition.legalMoves.front().id, checkersReply);
    EXPECT_EQ(serviceCalls.sounds.back(), soundCheckersMove);
}

TEST_F(LiveGameRoadTest, ShogiAgainstFairyThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Shogi, GameMode::PlayPersona);
    EXPECT_EQ(boardWidth, 9);
    awaitWorker();
    userMoveThenEngineReply("c3c4", fairyReply);
    userMoveThenEngineReply("h2e2", fairyReply);
    EXPECT_EQ(pathToNode(currentNode).size(), 4u);
}

TEST_F(LiveGameRoadTest, AMateThroughTheWorkerEndsTheGameAndRefusesMoves)
{
    startWorker();
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    awaitWorker();
    for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) {
        ASSERT_TRUE(play(move)) << move;
        awaitWorker();
    }
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
    EXPECT_TRUE(livePosition.legalMoves.empty());
    EXPECT_EQ(serviceCalls.sounds.back(), soundGameOver);
    EXPECT_EQ(boardEffectKind, 4);
    EXPECT_EQ(boardEffectSquare, 39); // h4
    EXPECT_EQ(serviceCalls.feedbackEvents.back().kind, BoardEventKind::GameOver);
    const MoveNode& last = moveTree[static_cast<std::size_t>(currentNode)];
    EXPECT_EQ(last.analysed, 1);
    EXPECT_EQ(last.eval, -30000);

    const std::size_t nodes = moveTree.size();
    playMove(0);
    EXPECT_EQ(moveTree.size(), nodes);
}

TEST_F(LiveGameRoadTest, WithoutTheCheckersDataEveryJobFailsAndTheSecondFailureLatches)
{
    std::filesystem::rename(scratch / nnueFile, scratch / "network put away");
    startWorker();
    newGame(GameKind::Checkers, GameMode::TwoPlayers);
    const std::int32_t first = jobCounter;
    ASSERT_TRUE(play("11-15"));
    awaitWorker();
    EXPECT_EQ(engineError, 1);
    EXPECT_EQ(engineRetries, 2);
    EXPECT_EQ(jobCounter, first + 2); // the move's job and its one retry
    EXPECT_EQ(lastClockTick, 0);
    const std::size_t nodes = moveTree.size();
    livePosition.legalMoves = initialGameState(GameKind::Checkers).legalMoves;
    playMove(0);
    EXPECT_EQ(moveTree.size(), nodes);

    // With the file back, the next job (here: going back in analysis) clears the latch.
    std::filesystem::rename(scratch / "network put away", scratch / nnueFile);
    goToNode(0, false);
    EXPECT_EQ(engineError, 0);
    awaitWorker();
    EXPECT_EQ(engineError, 0);
    EXPECT_EQ(livePosition.legalMoves.size(), 7u);
}

TEST_F(LiveGameRoadTest, TheWorkerServesOnlyTheNewestJobAfterABurstOfNavigation)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    servePosition();
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) playAndServe(move);
    // Three steps back before the worker runs: only the last job is answered.
    navigateHistory(historyBack);
    navigateHistory(historyBack);
    navigateHistory(historyBack);
    EXPECT_EQ(currentNode, 0);
    const std::size_t postedBefore = handledMessages;
    startWorker();
    awaitWorker();
    EXPECT_EQ(engineBusy, 0);
    EXPECT_EQ(livePosition.legalMoves.size(), 20u);
    EXPECT_EQ(handledMessages, postedBefore + 1);
}

} // namespace
