// The recording stand-ins of the shell and screen services.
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
} // namespace
