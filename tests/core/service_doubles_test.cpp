// The recording stand-ins of the shell and screen services, and the one real rule among them.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/game_screen_services.h"
#include "core/shell_services.h"
#include "core/tournament_screen_services.h"
#include "tests/doubles/recording.h"

namespace {

TEST(ServiceDoubles, CallsFromTheGameLogicAreRecorded)
{
    resetServiceDoubles();
    mainWindow = &fakeMainWindow;
    // The engine worker posts from its own thread.
    std::thread worker([] { postWindowMessage(mainWindow, engineOutputMessage); });
    worker.join();
    playSound(soundCapture);
    serviceReplies.judgeTrainingMove = true;
    EXPECT_TRUE(judgeTrainingMove(-120));

    premoveQueue.push_back({12, 28});
    clickQueue.push_back(40);
    selectedSquare = 52;
    clearBoardInput();

    ASSERT_EQ(serviceCalls.postedMessages.size(), 1u);
    EXPECT_EQ(serviceCalls.postedMessages[0].first, &fakeMainWindow);
    EXPECT_EQ(serviceCalls.postedMessages[0].second, 0x8000u);
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{1});
    EXPECT_EQ(serviceCalls.judgedScores, std::vector<std::int32_t>{-120});
    EXPECT_EQ(serviceCalls.boardInputClears, 1);
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_TRUE(clickQueue.empty());
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_EQ(sceneDirty, 1);

    resetServiceDoubles();
    EXPECT_TRUE(serviceCalls.sounds.empty());
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_FALSE(serviceReplies.judgeTrainingMove);
}

TEST(ServiceDoubles, SwitchingAiMatchesOnReleasesAWaitingMove)
{
    resetServiceDoubles();
    aiMoveWaiting = 1;
    setRunAiMatches(false);
    EXPECT_EQ(aiMoveWaiting, 1);
    setRunAiMatches(true);
    EXPECT_EQ(runAiMatches, 1);
    EXPECT_EQ(aiMoveWaiting, 0);
    EXPECT_EQ(serviceCalls.runAiMatchesSwitches, (std::vector<bool>{false, true}));
}

TEST(ServiceDoubles, TheSessionsNeighboursRecordAndResetTheirState)
{
    resetServiceDoubles();
    queueClientLine("MOVE 1 0 e2e4");
    EXPECT_FALSE(linkClientConnected());
    editorActive = 1;
    editorError = 5;
    applyingRemoteMove = 1;

    EXPECT_EQ(serviceCalls.clientLines, std::vector<std::string>{"MOVE 1 0 e2e4"});

    resetServiceDoubles();
    EXPECT_EQ(editorActive, 0);
    EXPECT_EQ(editorError, 0);
    EXPECT_EQ(applyingRemoteMove, 0);
    EXPECT_TRUE(serviceCalls.clientLines.empty());
}

// Board rows from the top (row 0 = rank 8), 64 cells.
std::string chessBoard(const char* const rows[8])
{
    std::string board;
    for (int r = 0; r < 8; ++r) board += rows[r];
    return board;
}

int cell(const char* square)
{
    return (8 - (square[1] - '0')) * 8 + (square[0] - 'a');
}

TEST(AttacksSquare, EachPieceUpToTheFirstOccupiedCell)
{
    const char* const rows[8] = {
        "....k...", // 8
        "....p...", // 7
        "........", // 6
        "..B.....", // 5  bishop c5
        "R..n...Q", // 4  rook a4, knight d4, queen h4
        "........", // 3
        "....P...", // 2  pawn e2
        "N...K...", // 1  knight a1, king e1
    };
    const std::string board = chessBoard(rows);
    const struct {
        const char* from;
        const char* to;
        bool attacks;
    } cases[] = {
        {"e1", "d2", true},  {"e1", "e2", true},  {"e1", "e3", false}, {"e1", "e1", false},
        {"a1", "b3", true},  {"a1", "c2", true},  {"a1", "c3", false}, {"d4", "e2", true},
        {"e2", "d3", true},  {"e2", "f3", true},  {"e2", "e3", false}, {"e2", "d1", false},
        {"e7", "d6", true},  {"e7", "f6", true},  {"e7", "d8", false},
        {"a4", "d4", true},  {"a4", "e4", false}, {"a4", "a8", true},  {"a4", "a1", true},
        {"a4", "b5", false},
        {"c5", "e7", true},  {"c5", "f8", false}, {"c5", "a3", true},  {"c5", "e3", false},
        {"c5", "d4", true},  {"c5", "c6", false},
        {"h4", "d4", true},  {"h4", "c4", false}, {"h4", "e1", true},  {"h4", "e7", true},
        {"h4", "g6", false},
        {"h4", "a3", false}, // the next cell in memory, not a neighbour on the board
        {"d6", "e7", false}, // an empty cell attacks nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attacksSquare(board, cell(c.from), cell(c.to)), c.attacks) << c.from << " -> " << c.to;
    }
    EXPECT_FALSE(attacksSquare(board, cell("e1"), 64));
    EXPECT_FALSE(attacksSquare(board, -1, cell("e1")));
    EXPECT_FALSE(attacksSquare("K.", 0, 1));
}
} // namespace
