#include "tests/doubles/recording.h"

void moveFeedback(const BoardEvent& event)
{
    serviceCalls.feedbackEvents.push_back(event);
}

void boardEventFeedback(BoardEventKind kind, std::int32_t toSquare, char capturedPiece, std::int32_t captureCount)
{
    serviceCalls.boardEventFeedbacks.push_back({kind, toSquare, capturedPiece, captureCount});
}

std::int32_t effectSpeedClass()
{
    return serviceReplies.effectSpeedClass;
}

bool judgeTrainingMove(std::int32_t score)
{
    serviceCalls.judgedScores.push_back(score);
    return serviceReplies.judgeTrainingMove;
}

void findOpeningSlip()
{
    ++serviceCalls.openingSlipSearches;
}

void resetPanelCounters()
{
    ++serviceCalls.panelCounterResets;
}
