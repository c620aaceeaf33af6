// The Link client as the game session, the window and the screens see it: what a test tells.
#include "core/link_client_services.h"
#include "shell/link_client_seams.h"
#include "tests/doubles/recording.h"

bool isLinkClient()
{
    return serviceReplies.linkClient;
}

std::int32_t linkClientState()
{
    return 0;
}

std::int32_t linkRoundTripMs()
{
    return -1;
}

std::int32_t linkClientRole()
{
    return serviceReplies.linkClientRole;
}

bool linkClientConnected()
{
    return serviceReplies.linkClientConnected;
}

void queueClientLine(std::string line)
{
    serviceCalls.clientLines.push_back(std::move(line));
}
