#include "tests/doubles/recording.h"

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
