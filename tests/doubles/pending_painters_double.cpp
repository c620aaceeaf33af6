// What the frame compositor reads of parts still to come: Link's state, answering "none" unless a
// test switches a reply.
#include "shell/pending_painters.h"
#include "tests/doubles/recording.h"

bool isLinkHosting() { return false; }
bool isLinkClient() { return serviceReplies.linkClient; }
std::int32_t linkClientState() { return 0; }
std::int32_t linkRoundTripMs() { return -1; }
std::int32_t connectedPeerCount() { return 0; }

