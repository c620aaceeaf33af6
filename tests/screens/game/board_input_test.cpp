// Board input on a live game whose jobs the test serves itself with the real rules service:
// squares under the pointer, who may pick up what, selection and moves, the move chooser, the
// checkers multi-jump, the click queue while the engine computes and the premove queue.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/board_coords.h"
#include "screens/game/board_input.h"
#include "shell/board_seams.h"
#include "tests/screens/game/board_fixture.h"

namespace {
using Premoves = std::deque<std::pair<std::int32_t, std::int32_t>>;

class BoardInput : public BoardTest {
protected:
    // Chess against the persona: the user's move played and its position served, so the persona
    // is to move and its answer has not come.
    void personaToMove(const std::string& userMove)
    {
        startFrom(GameKind::Chess, GameMode::PlayPersona, "");
        playAndServe(userMove);
        ASSERT_EQ(livePosition.sideToMove, aiSide);
        ASSERT_EQ(engineBusy, 0);
        ASSERT_EQ(localControlledSide(), 1 - aiSide);
    }
};

TEST_F(BoardInput, SquareAtPointFollowsWidthAndFlip)
{
    struct Case {
        std::int32_t width;
        bool flipped;
        int x, y;
        std::int32_t square;
    };
    const Case cases[] = {
        {8, false, 310, 110, 0},    {8, false, 919, 719, 63},  {8, false, 386, 110, 0},   {8, false, 387, 110, 1},
        {8, false, 310, 186, 0},    {8, false, 310, 187, 8},   {8, true, 310, 110, 63},   {8, true, 919, 719, 0},
        {8, true, 387, 110, 62},    {9, false, 310, 110, 0},   {9, false, 919, 719, 80},  {9, false, 377, 110, 0},
        {9, false, 378, 110, 1},    {9, true, 310, 110, 80},   {9, true, 919, 110, 72},   {9, true, 615, 415, 40},
        {8, false, 309, 300, -1},   {8, false, 920, 300, -1},  {8, false, 500, 109, -1},  {9, true, 500, 720, -1},
    };
    for (const Case& c : cases) {
        boardWidth = c.width;
        boardFlipped = c.flipped ? 1 : 0;
        EXPECT_EQ(squareAtPoint(c.x, c.y), c.square) << c.width << (c.flipped ? " flipped " : " ") << c.x << "," << c.y;
    }
}

TEST_F(BoardInput, PickableSideFollowsWhoMayActNow)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    const int whitePawn = 52;
    const int blackPawn = 12;
    EXPECT_EQ(pickableSide(whitePawn), 0);
    EXPECT_EQ(pickableSide(blackPawn), -1); // the persona's
    EXPECT_EQ(pickableSide(36), -1);        // empty
    EXPECT_EQ(pickableSide(81), -1);        // no cell
    playAndServe("e2e4");
    EXPECT_EQ(pickableSide(51), 0);  // a premove while the persona thinks
    EXPECT_EQ(pickableSide(blackPawn), -1);

    resetSession();
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    EXPECT_EQ(pickableSide(whitePawn), 0);
    EXPECT_EQ(pickableSide(blackPawn), 1); // two people: the waiting side may premove
    premovesOn = 0;
    EXPECT_EQ(pickableSide(blackPawn), -1);
}

TEST_F(BoardInput, ClickClickPlaysAndAClickOnTheSelectionDeselects)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    onBoardClick(52);
    EXPECT_EQ(selectedSquare, 52);
    onBoardClick(52);
    EXPECT_EQ(selectedSquare, -1);
    premovesOn = 0;
    onBoardClick(12); // the waiting side's piece, premoves off: nothing stays selected
    EXPECT_EQ(selectedSquare, -1);
    premovesOn = 1;
    onBoardClick(12); // premoves on: selected for a premove of black
    EXPECT_EQ(selectedSquare, 12);
    EXPECT_EQ(localControlledSide(), 1);
    onBoardClick(12);
    EXPECT_EQ(selectedSquare, -1);
    onBoardClick(52);
    onBoardClick(51); // another own piece: reselected
    EXPECT_EQ(selectedSquare, 51);
    onBoardClick(35);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "d2d4");
    EXPECT_EQ(selectedSquare, -1);
}

TEST_F(BoardInput, PromotionsOpenTheChooserAndAForcedShogiPromotionPlaysAtOnce)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "8/P6k/8/8/8/8/8/K7 w - - 0 1");
    onBoardClick(8);
    onBoardClick(0);
    EXPECT_EQ(moveChooser.size(), 4u);
    EXPECT_TRUE(moveChooserOpen());
    onBoardClick(56); // every board click waits for the chooser
    EXPECT_EQ(moveChooser.size(), 4u);
    runCommand(98); // Cancel
    EXPECT_FALSE(moveChooserOpen());
    EXPECT_EQ(selectedSquare, -1);
    onBoardClick(8);
    onBoardClick(0);
    runCommand(101);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id.size(), 5u);
    EXPECT_FALSE(moveChooserOpen());

    // Shogi: a pawn onto the last row must promote: one move, played, with the toast.
    resetSession();
    resetBoardState();
    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "k8/9/4P4/5S3/9/9/9/9/4K4[] w - - 0 1");
    const int pawn = 2 * 9 + 4;
    onBoardClick(pawn);
    onBoardClick(pawn - 9); // row 1: the pawn may still stay unpromoted
    EXPECT_EQ(moveChooser.size(), 2u);
    runCommand(98);
    EXPECT_EQ(promotionToastTime, 0);
    servePosition();

    resetSession();
    resetBoardState();
    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "k8/4P4/9/9/9/9/9/9/4K4[] w - - 0 1");
    onBoardClick(9 + 4);
    onBoardClick(4);
    EXPECT_FALSE(moveChooserOpen());
    EXPECT_GT(currentNode, 0);
    EXPECT_NE(promotionToastTime, 0);
}

TEST_F(BoardInput, CheckersMultiJumpIsEnteredSquareBySquare)
{
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "B:W18,26,27,32:B1,5,14");
    const int from = checkersSquareToCell(13);
    const int middle = checkersSquareToCell(22);
    onBoardClick(from);
    onBoardClick(middle);
    EXPECT_EQ(jumpPath, std::vector<std::int32_t>{middle});
    EXPECT_EQ(selectedSquare, from);
    EXPECT_EQ(currentNode, 0);
    // A square no path continues: the jump is dropped and the click selects (or not) afresh.
    onBoardClick(checkersSquareToCell(0));
    EXPECT_TRUE(jumpPath.empty());
    EXPECT_EQ(selectedSquare, checkersSquareToCell(0));
    onBoardClick(checkersSquareToCell(20)); // empty: nothing selected
    EXPECT_EQ(selectedSquare, -1);

    onBoardClick(from);
    onBoardClick(middle);
    onBoardClick(checkersSquareToCell(29));
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "14x23x30");
    EXPECT_TRUE(jumpPath.empty());
}

TEST_F(BoardInput, ClicksWhileTheEngineComputesAreQueuedUpToTwentyFour)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    ASSERT_TRUE(play("e2e4"));
    ASSERT_EQ(engineBusy, 1);
    onBoardClick(-1); // a clear is not kept
    for (int i = 0; i < 25; ++i) onBoardClick(i);
    ASSERT_EQ(clickQueue.size(), 24u);
    EXPECT_EQ(clickQueue.front(), 0);
    EXPECT_EQ(clickQueue.back(), 23);
    clickQueue = {12, 28}; // black's e7 and e5, replayed when the position arrives
    servePosition();
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "e7e5");
    EXPECT_TRUE(clickQueue.empty());
}

TEST_F(BoardInput, WithPremovesOffClicksForThePersonasTurnAreDropped)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    premovesOn = 0;
    ASSERT_TRUE(play("e2e4"));
    ASSERT_EQ(localControlledSide(), 0); // the persona is to move
    onBoardClick(51);
    EXPECT_TRUE(clickQueue.empty());
}

TEST_F(BoardInput, PremovesQueueToggleCancelFollowUpsAndStopAtTwelve)
{
    personaToMove("e2e4");
    const auto premove = [](int from, int to) {
        onBoardClick(from);
        onBoardClick(to);
    };
    premove(51, 35); // d2d4
    premove(35, 27); // d4d5: moves the piece the first one brings
    premove(62, 45); // Ng1f3
    EXPECT_EQ(premoveQueue, (Premoves{{51, 35}, {35, 27}, {62, 45}}));
    EXPECT_EQ(matchSeats[seatPremoveOwner], 0);
    EXPECT_TRUE(isPremoveSource(35));
    // The same premove again takes it back with the one that followed its piece.
    premove(51, 35);
    EXPECT_EQ(premoveQueue, (Premoves{{62, 45}}));

    // Three pawns walk four rows each in twelve premoves; a thirteenth is refused.
    premoveQueue.clear();
    for (const int pawn : {48, 49, 50})
        for (int row = 0; row < 4; ++row) premove(pawn - 8 * row, pawn - 8 * (row + 1));
    ASSERT_EQ(premoveQueue.size(), premoveQueueLimit);
    premove(51, 43);
    EXPECT_EQ(premoveQueue.size(), premoveQueueLimit);
    EXPECT_EQ(premoveQueue.back(), (std::pair<std::int32_t, std::int32_t>{26, 18}));
    EXPECT_EQ(selectedSquare, -1);

    // A right click on a target cancels the newest premove there.
    premoveQueue = {{51, 35}, {35, 27}, {52, 36}};
    EXPECT_TRUE(cancelPremoveTo(35));
    EXPECT_EQ(premoveQueue, (Premoves{{52, 36}}));
    EXPECT_FALSE(cancelPremoveTo(35));
    EXPECT_EQ(cancelPremovesFrom(5), 0);
    EXPECT_EQ(cancelPremovesFrom(-1), 0);
}

TEST_F(BoardInput, TheOtherSidesPremovesReplaceTheQueue)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    playAndServe("e2e4");
    // Black's premoves left from before; black to move, white picks a white piece to premove.
    premoveQueue = {{12, 28}};
    matchSeats[seatPremoveOwner] = 1;
    onBoardClick(51);
    EXPECT_EQ(matchSeats[seatPremoveSide], 0);
    onBoardClick(35);
    EXPECT_EQ(premoveQueue, (Premoves{{51, 35}}));
    EXPECT_EQ(matchSeats[seatPremoveOwner], 0);
}

TEST_F(BoardInput, AQueuedPremoveIsPlayedWhenThePersonaHasAnswered)
{
    personaToMove("e2e4");
    onBoardClick(51);
    onBoardClick(35);
    ASSERT_EQ(premoveQueue.size(), 1u);
    post(engineMoveResult(pendingRequest().id, "e7e5"));
    servePosition(); // the persona's move; the premove follows at once
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "d2d4");
    EXPECT_TRUE(premoveQueue.empty());
}

TEST_F(BoardInput, AClickWhileAHistoryNodeIsPreviewedOnlyReturnsToTheLivePosition)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    playAndServe("e2e4");
    viewedNode = 0;
    onBoardClick(12);
    EXPECT_EQ(viewedNode, -1);
    EXPECT_EQ(selectedSquare, -1);
}

TEST_F(BoardInput, ClearingEmptiesEverythingAndArrowsGoByPosition)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    selectedSquare = 52;
    jumpPath = {1};
    moveChooser = {0};
    premoveQueue = {{1, 2}};
    clickQueue = {3};
    matchSeats[seatPremoveSide] = 1;
    clearBoardInput();
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_TRUE(jumpPath.empty() && moveChooser.empty() && premoveQueue.empty() && clickQueue.empty());
    EXPECT_EQ(matchSeats[seatPremoveSide], -1);
    EXPECT_EQ(sceneDirty, 1);

    userArrows = {{1, 2, 0, "a"}, {3, 4, 0, "b"}, {5, 5, 0, "a"}, {6, 7, 0, "c"}};
    clearUserArrows("a");
    ASSERT_EQ(userArrows.size(), 2u);
    EXPECT_EQ(userArrows[0].positionText, "b");
    EXPECT_EQ(userArrows[1].positionText, "c");
}
} // namespace
