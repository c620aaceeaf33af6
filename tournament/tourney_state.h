// The tournament being organised and what follows from it; UI thread only.
#pragma once

#include "tournament/tourney_model.h"
#include "tournament/tourney_resolve.h"
#include "tournament/tourney_setup.h"

extern Tourney currentTourney;
// Belongs to currentTourney: whoever replaces the tournament sets its revision to -1.
extern Resolved currentResolved;
// The code of the last start attempt (startTourney writes it).
extern SetupCode tourneySetupStatus;

// Resolves currentTourney into currentResolved unless that is already up to date.
void ensureResolved();

// Journals currentTourney and, when the journal accepts it, publishes it to Link peers.
void journalAndPublish();
