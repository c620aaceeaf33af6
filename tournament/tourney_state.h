// The tournament being organised and what follows from it; UI thread only.
#pragma once

#include <filesystem>

#include "tournament/tourney_model.h"
#include "tournament/tourney_resolve.h"
#include "tournament/tourney_setup.h"

extern Tourney currentTourney;
// Belongs to currentTourney: whoever replaces the tournament sets its revision to -1.
extern Resolved currentResolved;
// The code of the last start attempt (startTourney writes it).
extern SetupCode tourneySetupStatus;

// The organiser's timed status line, read by the organiser screen: a tournamentText id
// (noTourneyStatus before any) and the tick in milliseconds when it was set.
inline constexpr std::int32_t noTourneyStatus = -1;
// How long after it was set the status line is shown (milliseconds).
inline constexpr std::int64_t tourneyStatusShownMs = 5999;
extern std::int32_t tourneyStatusMessage;
extern std::uint64_t tourneyStatusTime;
// The bout that made the last refused commit a conflict.
extern std::int32_t tourneyConflictBout;
// The status line as a report of names put on the roster (a paste, an import, a typed name or
// an AI player): how many were added of how many were offered. Not a tournamentText id.
inline constexpr std::int32_t namesAddedStatus = -2;
extern std::int32_t namesAdded;
extern std::int32_t namesOffered;

// The path of the open journal, empty when none; written by the journal.
extern std::filesystem::path journalPath;

// Resolves currentTourney into currentResolved unless that is already up to date.
void ensureResolved();

// Journals currentTourney and, when the journal accepts it, publishes it to Link peers.
void journalAndPublish();
