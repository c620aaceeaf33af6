#include "tournament/tourney_state.h"

#include "tournament/tourney_hooks.h"

Tourney currentTourney;
Resolved currentResolved;
SetupCode tourneySetupStatus = SetupCode::Ready;

void ensureResolved()
{
    if (currentResolved.revision != static_cast<std::int64_t>(currentTourney.revision)) {
        resolve(currentTourney, currentResolved);
    }
}

void journalAndPublish()
{
    if (journalUpdate(currentTourney)) publishTourney();
}
