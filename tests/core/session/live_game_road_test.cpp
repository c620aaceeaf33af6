// The road of a move through the live game with real engines: the user's move goes into the
// tree at once, the engine worker's position replaces the provisional one, and the worker's
// engine plays its reply (Stockfish for chess, our Fairy for shogi, the built-in engine for
// checkers), which is found among the legal moves and played.
#include <gtest/gtest.h>

#include "core/engine_process.h"
#include "core/text_util.h"
#include "tests/support/live_game_harness.h"

namespace {

class LiveGameRoadTest : public LiveGameTest {
protected:
    // Pumps the window messages until the engine has answered the user's move at userNode
    // and the position after its reply has arrived.
    void awaitEngineReply(std::int32_t userNode)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (pumpMessages(); currentNode == userNode || engineBusy; pumpMessages()) {
            if (std::chrono::steady_clock::now() > deadline || engineError) {
                ADD_FAILURE() << "no engine reply to job " << jobCounter << ", engine error " << int{engineError};
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // One user move and the engine's reply through the worker; checks each step of the road.
    void userMoveThenEngineReply(const std::string& userMove)
    {
        const std::int32_t before = currentNode;
        const std::size_t nodes = moveTree.size();
        ASSERT_TRUE(play(userMove));
        const std::int32_t userNode = currentNode;
        // In the tree and on the board at once; the position is provisional.
        EXPECT_EQ(moveTree.size(), nodes + 1);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(userNode)].parent, before);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(userNode)].move.id, userMove);
        EXPECT_FALSE(moveTree[static_cast<std::size_t>(userNode)].hasPosition);
        EXPECT_TRUE(livePosition.legalMoves.empty());
        EXPECT_EQ(engineBusy, 1);
        EXPECT_EQ(livePosition.sideToMove, aiSide);
        const EngineRequest request = pendingRequest();
        EXPECT_EQ(request.enginePlays, 1);
        EXPECT_EQ(request.engineSide, aiSide);
        EXPECT_EQ(request.weakLevel, std::min(difficulty, 4));

        awaitEngineReply(userNode);
        // The worker's position for the user's move, then the engine's legal reply on top of it.
        const MoveNode& user = moveTree[static_cast<std::size_t>(userNode)];
        ASSERT_TRUE(user.hasPosition);
        ASSERT_EQ(moveTree[static_cast<std::size_t>(currentNode)].parent, userNode);
        const std::string reply = moveTree[static_cast<std::size_t>(currentNode)].move.id;
        EXPECT_GE(findMoveIndex(user.position, reply), 0) << reply;
        EXPECT_EQ(jobCounter, request.id + 1); // the reply's own job
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].position.positionText, livePosition.positionText);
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

    userMoveThenEngineReply("e2e4");
    userMoveThenEngineReply(livePosition.legalMoves.front().id);
    EXPECT_EQ(pathToNode(currentNode).size(), 4u);
    EXPECT_EQ(serviceCalls.feedbackEvents.size(), 4u);
}

TEST_F(LiveGameRoadTest, ChessAtAWeakLevelThroughTheWorker)
{
    difficulty = 1;
    startWorker();
    newGame(GameKind::Chess, GameMode::PlayPersona);
    awaitWorker();
    userMoveThenEngineReply("d2d4");
    userMoveThenEngineReply("c2c4");
}

TEST_F(LiveGameRoadTest, CheckersAgainstTheBuiltInEngineThroughTheWorker)
{
    difficulty = 3;
    startWorker();
    newGame(GameKind::Checkers, GameMode::PlayPersona);
    EXPECT_EQ(boardFlipped, 1); // the user's men start at the top of the checkers board: flipped to the bottom
    awaitWorker();
    ASSERT_EQ(livePosition.legalMoves.size(), 7u);
    userMoveThenEngineReply("11-15");
    userMoveThenEngineReply(livePosition.legalMoves.front().id);
    // A quiet checkers move has its own sound; the engine's reply may have been a jump.
    const bool jumped = moveTree[static_cast<std::size_t>(currentNode)].move.id.find('x') != std::string::npos;
    EXPECT_EQ(serviceCalls.sounds.back(), jumped ? soundCapture : soundCheckersMove);
}

TEST_F(LiveGameRoadTest, ShogiAgainstFairyThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Shogi, GameMode::PlayPersona);
    EXPECT_EQ(boardWidth, 9);
    awaitWorker();
    userMoveThenEngineReply("c3c4");
    userMoveThenEngineReply(livePosition.legalMoves.front().id);
    EXPECT_EQ(pathToNode(currentNode).size(), 4u);
}

TEST_F(LiveGameRoadTest, AnalysisLinesThroughTheWorker)
{
    startWorker();
    newGame(GameKind::Chess, GameMode::Analysis);
    awaitWorker();
    ASSERT_TRUE(play("e2e4"));
    // The position comes first, then the analysis of it, then wider passes that replace it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (analysisNode != currentNode && std::chrono::steady_clock::now() < deadline) {
        pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(analysisNode, currentNode);
    EXPECT_EQ(analysisPositionText, livePosition.positionText);
    ASSERT_FALSE(analysisLinePvs.empty());
    EXPECT_EQ(analysisLineTexts.size(), analysisLinePvs.size());
    for (const std::string& id : analysisLinePvs) EXPECT_GE(findMoveIndex(livePosition, id), 0) << id;
    EXPECT_GT(analysisDepth, 0);
    // Side 1 to move: the node's evaluation is side 0's, near even after 1. e4.
    const MoveNode& node = moveTree[static_cast<std::size_t>(currentNode)];
    EXPECT_EQ(node.analysed, 1);
    EXPECT_LT(std::abs(node.eval), 200);
    EXPECT_EQ(lastAnalysisScore, node.eval);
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
    EXPECT_EQ(boardEffectKind, BoardEffectKind::GameOver);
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
