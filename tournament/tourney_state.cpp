#include "tournament/tourney_state.h"

#include "tournament/tourney_hooks.h"

Tourney currentTourney;
Resolved currentResolved;
SetupCode tourneySetupStatus = SetupCode::Ready;
std::int32_t tourneyStatusMessage = noTourneyStatus;
std::uint64_t tourneyStatusTime = 0;
std::int32_t tourneyConflictBout = -1;
std::int32_t namesAdded = 0;
std::int32_t namesOffered = 0;
std::filesystem::path journalPath;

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
