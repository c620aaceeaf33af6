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

std::u16string resultReasonText()
{
    return serviceReplies.resultReasonText;
}

void resetPanelCounters()
{
    ++serviceCalls.panelCounterResets;
}
