#include "tests/doubles/recording.h"

ServiceCalls serviceCalls;
std::mutex postedMessagesLock;
ServiceReplies serviceReplies;

void resetServiceDoubles()
{
    {
        std::lock_guard<std::mutex> hold(postedMessagesLock);
        serviceCalls = ServiceCalls{};
    }
    serviceReplies = ServiceReplies{};

    // The services' globals at their program-start values.
    mainWindow = nullptr;
    screenState = ScreenState::Game;
    playAs = 0;
    difficulty = 4;
    memeOpenings = 0;
    motionLevel = 100;
    reducedMotion = 0;
    volume = 60;
    dialogueFrequency = 0;
    soundOff = 0;

    clearBoardInput();
    serviceCalls.boardInputClears = 0;
    sceneDirty = 0;
    boardDirty = 0;
    premovesOn = 1;
    userArrows.clear();
    candidateListPage = 0;
    practiceListPage = 0;

    editorActive = 0;
    editorBoard.clear();
    editorPromoted = {};
    editorHand.clear();
    editorSideToMove = 0;
    editorPaletteChoice = -1;
    editorError = 0;
    applyingRemoteMove = 0;

    tourneyGameActive = 0;
    runAiMatches = 0;
    aiMoveWaiting = 0;
    tournamentTab = 0;
    liveGridBoards = 0;
}
