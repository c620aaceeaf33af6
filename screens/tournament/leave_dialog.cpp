// The leave dialog and what opens it: leaving a tournament with unsaved changes (a new one,
// another file, a dropped file, closing the program) asks first. Also the window's other
// tournament hooks: whether a tournament is open and unfinished, opening a dropped file and
// closing the journal at shutdown.
#include <filesystem>

#include "core/text_tables.h"
#include "screens/tournament/tournament_commands.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/tournament_seams.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_state.h"

bool tournamentOpen()
{
    return !currentTourney.players.empty();
}

bool tournamentUnfinished()
{
    return currentTourney.started == 0 || !tourneyFinished();
}

bool tournamentHasUnsavedChanges()
{
    if (currentTourney.players.empty()) return false;
    if (!tournamentUnfinished()) return false;
    if (followingRemoteTourney != 0 || journalIsOpen()) return false;
    return currentTourney.revision != savedRevision;
}

void askBeforeQuitting()
{
    tournamentDialog = 4;
}

void askBeforeOpeningTournament(const std::string& name)
{
    pendingTourneyPath = name;
    tournamentDialog = 3;
}

bool openTourneyFile(const std::string& name)
{
    return openTourneyFile(std::filesystem::path(name));
}

void closeTournamentJournal()
{
    closeJournalLocked();
}

void drawLeaveTournamentDialog()
{
    // Only the dialog's buttons can be pressed while it asks.
    hitRegions.clear();
    fillRect(0, 0, 1260, 810, 0x07070A, 215);
    fillChamferedRect(330, 230, 600, 330, 0x16141A, 252, 14);
    strokeChamferedRect(330, 230, 600, 330, 0xFFC377, 2, 14, 255);
    drawText(u"⚠  " + miscText(160), 358, 252, 544, 40, 21, 0xFFC377, AlignNear, true, false, false);
    const int body = tournamentDialog == 1 ? 161 : tournamentDialog == 4 ? 163 : 162;
    drawText(miscText(body), 358, 304, 544, 110, 16, creamText, AlignNear, false, true, false);
    tourButton(saveAndLeaveLocal, u"✓  " + miscText(164), 358, 430, 544, 48, true, 16);
    tourButton(discardTourneyLocal, miscText(165), 358, 488, 267, 44, false, 14);
    tourButton(cancelLeaveLocal, uiText(29), 635, 488, 267, 44, false, 14);
}
