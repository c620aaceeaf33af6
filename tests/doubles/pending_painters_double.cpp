// The painters of parts still to come, as the frame compositor sees them: each records its name
// and draws nothing.
#include "shell/pending_painters.h"
#include "tests/doubles/recording.h"

namespace {
void record(const char* painter)
{
    serviceCalls.painters.emplace_back(painter);
}
} // namespace

void drawAnalysisPanel() { record("drawAnalysisPanel"); }
void drawPracticeBanner() { record("drawPracticeBanner"); }
std::int32_t lessonNumberInGame(std::int32_t lesson) { return lesson + 1; }



bool isLinkHosting() { return false; }
bool isLinkClient() { return serviceReplies.linkClient; }
std::int32_t linkClientState() { return 0; }
std::int32_t linkRoundTripMs() { return -1; }
std::int32_t connectedPeerCount() { return 0; }

