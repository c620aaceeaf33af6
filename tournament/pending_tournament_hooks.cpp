// Stand-ins until the journal and the Link host exist: no journal is open and this computer
// never hosts.
#include "tournament/tourney_hooks.h"

bool journalUpdate(const Tourney&)
{
    return true;
}

void publishTourney() {}

// No journal can be recovered until the journal exists.
bool recoverFromJournal(const std::filesystem::path&)
{
    return false;
}
