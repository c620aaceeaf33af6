// What the window, its timers and the scene painter call of the tournament screens (defined in
// screens/tournament): the hand-off step on the poll timer, the leave dialog that guards closing
// the window and opening a dropped tournament file, and the journal at shutdown. The dialog's
// state is defined in the shell (pending_painters_state.cpp).
#pragma once

#include <cstdint>
#include <string>

// The leave dialog that is asking: 0 none, 1 new tournament, 2 open a tournament file, 3 open a
// dropped tournament file, 4 quit the program.
extern std::int32_t tournamentDialog;

// When the result entered last was entered (its card flashes), 0 none.
extern std::int64_t resultFlashTick;

// A tournament with players is open; it is not started yet or its champion is not decided.
bool tournamentOpen();
bool tournamentUnfinished();
// One step of the tournament-game hand-off, every 100 ms.
void tournamentTick();
// Leaving the current tournament must ask first.
bool tournamentHasUnsavedChanges();
// The leave dialog for closing the program, and for opening a dropped tournament file.
void askBeforeQuitting();
void askBeforeOpeningTournament(const std::string& name);
// Opens a dropped tournament file; false, and nothing changed, when it cannot.
bool openTourneyFile(const std::string& name);
// At shutdown, under the journal's lock.
void closeTournamentJournal();
// Clears the tournament game at the board and shows the organiser.
void returnToTournamentScreen();
// Paints the leave dialog over everything while tournamentDialog is not 0.
void drawLeaveTournamentDialog();
