// The program's stand-ins for painters of parts still to come; each draws nothing or answers
// "none". The state they share is defined in pending_painters_state.cpp.
#include "shell/pending_painters.h"

void drawAnalysisPanel() {}
void drawPracticeBanner() {}
std::int32_t lessonNumberInGame(std::int32_t)
{
    return 1;
}



bool isLinkHosting()
{
    return false;
}
bool isLinkClient()
{
    return false;
}
std::int32_t linkClientState()
{
    return 0;
}
std::int32_t linkRoundTripMs()
{
    return -1;
}
std::int32_t connectedPeerCount()
{
    return 0;
}
