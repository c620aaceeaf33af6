// The program's stand-ins for what the frame reads of Link until it joins the window: not hosting,
// not joined. The state they share is defined in pending_painters_state.cpp.
#include "shell/pending_painters.h"

bool isLinkHosting()
{
    return false;
}
std::int32_t connectedPeerCount()
{
    return 0;
}
