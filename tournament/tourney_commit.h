// The one path of every change to a running tournament: an operation edits a copy of
// currentTourney, appends an undo-log entry and commits the copy. The commit refuses a copy
// that would re-pair a bout that already has a result, numbers the tables, needs the journal's
// consent, installs the copy and publishes it. A refused commit changes nothing.
#pragma once

#include <cstdint>

#include "tournament/tourney_model.h"

// tournamentText ids of the organiser's status line.
inline constexpr std::int32_t laterMatchDependsStatus = 40;   // a refused commit
inline constexpr std::int32_t knockoutNeedsWinnerStatus = 41; // a draw entered in a knockout bout

// Sets the organiser's status line to a tournamentText id, timed from now.
void showTourneyStatus(std::int32_t message);
// Sets it to the report of names added to the roster of those offered, timed from now.
void showNamesAdded(std::int32_t added, std::int32_t offered);

// Sets a flag to 1 when it is 0, else to 0.
inline void flipFlag(std::uint8_t& flag)
{
    flag = flag ? 0 : 1;
}

// The flag a withdrawal entry toggles: player `index`'s for PlayerWithdrawn, else team `index`'s.
std::uint8_t& withdrawnFlag(Tourney& tourney, LogKind kind, std::int32_t index);

// Appends to the undo log. The tournament text holds at most maxLogEntries, so a full log
// forgets its oldest entry: the event goes on, only the oldest step can no longer be undone.
void appendLogEntry(Tourney& tourney, const TourneyLogEntry& entry);

// Installs the copy as currentTourney; false (and nothing changed) on a conflict, whose bout
// goes to tourneyConflictBout, when the journal refuses the copy, or when the copy has left what
// the tournament text holds (a hostile text read earlier can lead there: an entrant paired with
// itself, a game revision past its maximum). Revision rises by two.
bool commitTourney(Tourney copy);
// The same, and the status line says a later match depends on it when it is refused.
bool commitTourneyOrShowStatus(Tourney copy);

// Takes back the newest log entry through a commit. False with an empty log, for a result or
// a substitution whose game is live, and when the commit is refused (status line set).
bool undoLast();

// The journal's consent to a tournament.
bool journalTourney(const Tourney& tourney);
