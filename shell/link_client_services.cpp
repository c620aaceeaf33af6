// The program's Link client as the game session, the window and the screens see it: the one
// linkClient.
#include "core/link_client_services.h"
#include "link/link_client.h"
#include "shell/link_client_seams.h"

bool isLinkClient()
{
    return linkClient.running.load() != 0;
}

std::int32_t linkClientState()
{
    return linkClient.state.load();
}

std::int32_t linkRoundTripMs()
{
    return linkClient.rttMs.load();
}

std::int32_t linkClientRole()
{
    return linkClient.role.load();
}

bool linkClientConnected()
{
    return clientState(linkClient) == ClientState::Connected;
}

void queueClientLine(std::string line)
{
    queueClientLine(linkClient, std::move(line));
}
