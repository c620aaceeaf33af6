#include "tests/doubles/recording.h"

#include <tuple>

ServiceCalls serviceCalls;
std::mutex postedMessagesLock;
ServiceReplies serviceReplies;

namespace {
// The scalar data seams core defines. They have constant initialisers, so the copy below, taken
// before main, holds the values the program starts with.
auto scalarSeams()
{
    return std::tie(mainWindow, screenState, playAs, difficulty, memeOpenings, motionLevel, reducedMotion, volume,
                    dialogueFrequency, soundOff, selectedSquare, dragSquare, premovesOn, candidateListPage,
                    practiceListPage, gameOverPanelClosed, editorActive, editorSideToMove, editorPaletteChoice, editorError, editorPromoted,
                    applyingRemoteMove, aiGameAtBoard, runAiMatches, aiMoveWaiting, tournamentTab, liveGridBoards);
}
const auto seamsAtStart = std::apply([](const auto&... seam) { return std::tuple(seam...); }, scalarSeams());
} // namespace

void resetServiceDoubles()
{
    {
        std::lock_guard<std::mutex> hold(postedMessagesLock);
        serviceCalls = ServiceCalls{};
    }
    serviceReplies = ServiceReplies{};

    scalarSeams() = seamsAtStart;
    jumpPath.clear();
    moveChooser.clear();
    premoveQueue.clear();
    clickQueue.clear();
    userArrows.clear();
    editorBoard.clear();
    editorHand.clear();
    // Clear rather than at their start value: a test sees what sets them.
    sceneDirty = 0;
    boardDirty = 0;
}
