// What the frame compositor reads of parts still to come: Link's state, answering "none" unless a
// test switches a reply.
#include "shell/pending_painters.h"
#include "tests/doubles/recording.h"

bool isLinkHosting() { return false; }
std::int32_t connectedPeerCount() { return 0; }

