// For programs that link the tournament without Link or the shell (fuzz drivers, benchmarks):
// this computer neither hosts nor is joined.
#include "tournament/tourney_hooks.h"

bool isLinkHosting()
{
    return false;
}

bool isLinkClient()
{
    return false;
}
