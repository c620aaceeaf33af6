// Whole moves with the mouse through the real window procedure, board input and session, against
// the persona played by the real engine worker and engines: a chess promotion through the move
// chooser, a shogi promotion through the promote-or-stay dialog and a drop from the hand, a
// checkers double jump entered square by square that crowns. After each game the position text
// equals the one the rules service gives for the same moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/board_coords.h"
#include "core/move_tree.h"
#include "core/rules_service.h"
#include "screens/game/command_dispatch.h"
#include "tests/screens/game/render_fixture.h"

namespace {

class BoardPlay : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        startWorker();
    }

    // A game against the persona from a position text; the user plays the first side.
    void startAgainstPersona(GameKind kind, const std::string& text)
    {
        playAs = 0;
        newGame(kind, GameMode::PlayPersona);
        awaitWorker();
        rootText = text;
        postEngineJob(false);
        awaitWorker();
        ASSERT_EQ(livePosition.result, GameResult::Running) << text;
        ASSERT_EQ(aiSide, 1);
    }

    // The whole scene, so the frame's buttons can be clicked.
    static void paintFrame()
    {
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    // Waits until the persona has answered the move that made userNode current.
    void awaitPersona(std::int32_t userNode)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (pumpMessages(); currentNode == userNode || engineBusy; pumpMessages()) {
            if (std::chrono::steady_clock::now() > deadline || engineError) {
                ADD_FAILURE() << "the persona did not answer; engine error " << int{engineError} << " busy " << int{engineBusy}
                              << " node " << currentNode << " job " << jobCounter << " side " << livePosition.sideToMove
                              << " result " << int(livePosition.result) << " " << livePosition.positionText
                              << " deferred " << int{deferredEngineResult.pending} << " legal " << livePosition.legalMoves.size();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The user's move just played (node), then the persona's answer.
    void expectUserMoveThenAnswer(const std::string& id)
    {
        ASSERT_GT(currentNode, 0);
        const std::int32_t userNode = currentNode;
        EXPECT_EQ(moveTree[static_cast<std::size_t>(userNode)].move.id, id);
        awaitPersona(userNode);
        EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].parent, userNode);
        EXPECT_EQ(livePosition.sideToMove, 1 - aiSide);
    }

    // The position text the rules service gives for the game's start and moves.
    void expectPositionOfTheRulesService()
    {
        EngineRequest request;
        request.kind = static_cast<std::int32_t>(gameKind);
        request.startText = rootText;
        for (const std::int32_t node : pathToNode(currentNode))
            request.moves.push_back(moveTree[static_cast<std::size_t>(node)].move.id);
        const PositionState expected = queryPositionState(*rules, request);
        EXPECT_EQ(livePosition.positionText, expected.positionText);
        EXPECT_EQ(livePosition.board, expected.board);
    }

    // The chooser entry (a command) whose legal move has this id, -1 none.
    static CommandId chooserCommandFor(const std::string& id)
    {
        for (std::size_t i = 0; i < moveChooser.size(); ++i) {
            if (livePosition.legalMoves[static_cast<std::size_t>(moveChooser[i])].id == id)
                return firstChooserCommand + static_cast<CommandId>(i);
        }
        return -1;
    }
};

TEST_F(BoardPlay, ChessPromotionThroughTheChooserAgainstStockfish)
{
    startAgainstPersona(GameKind::Chess, "8/P6k/8/8/8/8/8/K7 w - - 0 1");
    const int a7 = 8;
    const int a8 = 0;
    clickSquare(a7);
    EXPECT_EQ(selectedSquare, a7); // selected on the press
    clickSquare(a8);
    ASSERT_EQ(moveChooser.size(), 4u); // queen, rook, bishop, knight
    paintFrame();
    const CommandId rook = chooserCommandFor("a7a8r");
    ASSERT_GE(rook, 0);
    ASSERT_TRUE(clickCommand(rook));
    EXPECT_TRUE(moveChooser.empty());
    expectUserMoveThenAnswer("a7a8r");
    EXPECT_EQ(livePosition.board[a8], 'R'); // not the queen a premove would take

    // A quiet move by drag and drop: the king steps up.
    const int a1 = 56;
    const int b2 = 49;
    dragPiece(a1, b2);
    expectUserMoveThenAnswer("a1b2");
    expectPositionOfTheRulesService();
}

TEST_F(BoardPlay, ShogiPromotionChoiceAndDropAgainstFairy)
{
    startAgainstPersona(GameKind::Shogi, "k8/9/9/5S3/9/9/9/9/4K4[G] w - - 0 1");
    const int silver = 3 * 9 + 5;
    const int zone = 2 * 9 + 5;
    clickSquare(silver);
    clickSquare(zone);
    ASSERT_EQ(moveChooser.size(), 2u); // promote or stay
    paintFrame();
    std::string promoting;
    for (const std::int32_t index : moveChooser) {
        const std::string& id = livePosition.legalMoves[static_cast<std::size_t>(index)].id;
        if (id.back() == '+') promoting = id;
    }
    ASSERT_FALSE(promoting.empty());
    ASSERT_TRUE(clickCommand(chooserCommandFor(promoting)));
    expectUserMoveThenAnswer(promoting);
    EXPECT_EQ(livePosition.board[zone], 'S');
    EXPECT_EQ(livePosition.promoted[zone], 1);
    EXPECT_EQ(promotionToastTime, 0); // a choice, not a forced promotion

    // The gold from the hand: its button on the player bar, then the square.
    paintFrame();
    const CommandId gold = firstHandCommand + (handLetterToDropSquare('G') - 81);
    ASSERT_TRUE(clickCommand(gold));
    EXPECT_EQ(selectedSquare, handLetterToDropSquare('G'));
    const int target = 6 * 9 + 4;
    const auto drop = std::find_if(livePosition.legalMoves.begin(), livePosition.legalMoves.end(), [&](const LegalMove& m) {
        return m.from == handLetterToDropSquare('G') && m.to == target;
    });
    ASSERT_NE(drop, livePosition.legalMoves.end());
    const std::string dropId = drop->id;
    clickSquare(target);
    expectUserMoveThenAnswer(dropId);
    EXPECT_EQ(livePosition.board[target], 'G');
    EXPECT_EQ(livePosition.hand.find('G'), std::string::npos);
    expectPositionOfTheRulesService();
}

TEST_F(BoardPlay, CheckersDoubleJumpSquareBySquareCrownsAgainstTheBuiltInEngine)
{
    startAgainstPersona(GameKind::Checkers, "B:W18,26,32:B1,14");
    const int from = checkersSquareToCell(13);  // square 14
    const int middle = checkersSquareToCell(22); // square 23
    const int end = checkersSquareToCell(29);    // square 30, the far row
    clickSquare(from);
    EXPECT_EQ(selectedSquare, from);
    clickSquare(middle);
    EXPECT_EQ(jumpPath, std::vector<std::int32_t>{middle}); // waiting for the next landing square
    EXPECT_EQ(currentNode, 0);
    clickSquare(end);
    expectUserMoveThenAnswer("14x23x30");
    EXPECT_EQ(livePosition.board[static_cast<std::size_t>(end)], 'K'); // crowned
    expectPositionOfTheRulesService();
}
} // namespace
