// The game screen end to end on synthetic mouse events through the window procedure: switching
// the game by its tab, a two-player game on a 3 + 2 clock, moves played on the board, a move of the
// list previewed, the board flipped, a step back through the history and back to the live
// position. Each step is checked in the live game and in the frame painted offscreen.
#include <gtest/gtest.h>

#include "core/board_coords.h"
#include "core/session/game_clock.h"
#include "screens/game/command_dispatch.h"
#include "shell/window_paint.h"
#include "tests/screens/game/board_fixture.h"
#include "tests/shell/pixel_checks.h"
#include "tests/support/shell_data.h"

namespace {
constexpr std::uint32_t activeClockFill = 0x15352B;
constexpr std::uint32_t previewGold = 0xFFC377;

class GameScreenPlay : public PaintedBoardTest {
protected:

    static void paintFrame()
    {
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    static std::uint32_t pixel(int x, int y) { return pixelAt(backBuffer.frame, x, y) & 0xFFFFFF; }

    static bool registered(CommandId command)
    {
        for (const HitRegion& region : hitRegions)
            if (region.command == command) return true;
        return false;
    }

    // A click on a board square, then the position the session waits for, then a new frame.
    void clickAndServe(int square)
    {
        clickSquare(square);
        if (engineBusy) servePosition();
        paintFrame();
    }

    void playByMouse(int from, int to)
    {
        clickAndServe(from);
        clickAndServe(to);
    }

    // The clock box of the bar at the top (y 66) or the bottom (y 752) shows the running clock.
    static bool clockRunsAt(int barTop) { return pixel(800, barTop + 2) == activeClockFill; }
};

TEST_F(GameScreenPlay, TabsANewTwoPlayerGameWithAClockMovesPreviewFlipAndUndo)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    paintFrame();

    // The Checkers tab, and back: each game keeps its own board.
    ASSERT_TRUE(clickCommand(chessTabCommand + 1));
    servePosition();
    EXPECT_EQ(gameKind, GameKind::Checkers);
    paintFrame();
    EXPECT_EQ(boardWidth, 8);
    ASSERT_TRUE(clickCommand(chessTabCommand));
    if (engineBusy) servePosition();
    EXPECT_EQ(gameKind, GameKind::Chess);
    paintFrame();

    // "New game" opens the new-game page; its choices (two players, 3 + 2) and Start, as the page's
    // buttons run them.
    ASSERT_TRUE(clickCommand(newGameCommand));
    EXPECT_EQ(screenState, ScreenState::NewGame);
    for (const CommandId command : {331, 342, startGameCommand}) runCommand(command);
    if (engineBusy) servePosition();
    ASSERT_EQ(screenState, ScreenState::Game);
    ASSERT_EQ(gameMode, GameMode::TwoPlayers);
    ASSERT_EQ(timeControlOn, 1);
    EXPECT_EQ(clockMs[0], 180000);
    paintFrame();
    EXPECT_TRUE(registered(resignCommand) == false) << "no resignation before the first move";

    // Moves on the board, with time passing between them.
    const int e2 = 52, e4 = 36, e7 = 12, e5 = 28, g1 = 62, f3 = 45;
    playByMouse(e2, e4);
    harnessNow += 5000;
    playByMouse(e7, e5);
    harnessNow += 7000;
    playByMouse(g1, f3);
    ASSERT_EQ(currentNode, 3);
    EXPECT_EQ(moveTree[3].move.id, "g1f3");
    EXPECT_EQ(clockMs[1], 180000 - 5000 + 2000);
    EXPECT_EQ(clockMs[0], 180000 + 2000 - 7000 + 2000);
    EXPECT_EQ(livePosition.sideToMove, 1);
    // Black to move: its clock runs in the top bar; the list holds the three moves; resign and the
    // agreed draw are offered.
    EXPECT_TRUE(clockRunsAt(66));
    EXPECT_FALSE(clockRunsAt(752));
    for (const std::int32_t node : {1, 2, 3}) EXPECT_TRUE(registered(firstNodeCommand + node)) << node;
    EXPECT_TRUE(registered(resignCommand));
    EXPECT_TRUE(registered(drawOfferCommand));

    // A click on "e5" in the list previews that position: the board shows it, the header returns.
    ASSERT_TRUE(clickCommand(firstNodeCommand + 2));
    EXPECT_EQ(viewedNode, 2);
    EXPECT_EQ(currentNode, 3);
    paintFrame();
    EXPECT_TRUE(registered(historyLive));
    EXPECT_EQ(pixel(60, 690), previewGold) << "the status box's accent turns gold while previewing";
    const CanvasPoint g1Cell = boardCellCorner(g1, 8, false);
    const std::uint32_t knightHome = pixel(static_cast<int>(g1Cell.x + 38), static_cast<int>(g1Cell.y + 40));

    // Back to the live position, then Flip: side 0's bar moves to the top.
    ASSERT_TRUE(clickCommand(historyLive));
    EXPECT_EQ(viewedNode, -1);
    paintFrame();
    EXPECT_NE(pixel(static_cast<int>(g1Cell.x + 38), static_cast<int>(g1Cell.y + 40)), knightHome)
        << "the knight has left g1 in the live position";
    ASSERT_TRUE(clickCommand(flipCommand));
    EXPECT_EQ(boardFlipped, 1);
    paintFrame();
    EXPECT_TRUE(clockRunsAt(752));
    EXPECT_FALSE(clockRunsAt(66));

    // One step back ("‹") previews the move before; the live game is untouched.
    ASSERT_TRUE(clickCommand(historyBack));
    EXPECT_EQ(viewedNode, 2);
    EXPECT_EQ(currentNode, 3);
    paintFrame();
    EXPECT_TRUE(registered(historyLive));
    ASSERT_TRUE(clickCommand(historyLive));
    EXPECT_EQ(viewedNode, -1);
    EXPECT_EQ(livePosition.sideToMove, 1);
}
} // namespace
