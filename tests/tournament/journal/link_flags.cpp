// The Link flags the journal and its recovery ask; the tests set them.
#include "tournament/tourney_hooks.h"

bool linkHosting = false;
bool linkClient = false;

bool isLinkHosting()
{
    return linkHosting;
}

bool isLinkClient()
{
    return linkClient;
}
