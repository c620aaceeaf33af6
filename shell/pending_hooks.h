// Calls from the window and its start-up into screens and subsystems that are not part of the
// program yet: records, tournaments, Link and the game screen's board input. Each is defined in
// pending_hooks.cpp until its own code takes it over.
#pragma once

#include <cstdint>
#include <string>

// Tournament organiser: the poll timer's tick, the unsaved-changes question of the close guard,
// the dialogs the close guard and a dropped tournament file open, opening a tournament file.
void tournamentTick();
bool tournamentHasUnsavedChanges();
void askBeforeQuitting();
void leaveSpectatorScreen();
void pickSpectatorGridBoard(int x, int y);                                  // leaves the spectator display, quit dialog
void askBeforeOpeningTournament(const std::string& name); // the dialog that decides about a dropped file
bool openTourneyFile(const std::string& name);
void closeTournamentJournal();

// Records: importing a dropped game file, its failure toast, the session load and the move replay.
extern std::int64_t loadFailureTime; // tick of the last load failure, -100000 at start
bool importGameFile(const std::string& name);
void showLoadFailureToast();
bool sessionLoadPending();
bool loadBackupHeld();
// After the engine results are drained: finishes a pending session load and plays one replay step.
void replayStep();

// Link: discovery polling, remote moves, shutdown.
void pollDiscovery();
void applyRemoteMoves();
void shutdownLink();

// Game screen: sliders, pieces that may be picked up, arrows and keys.
void dragSlider(int command, int x);
int pickableSide(int square);              // -1 when the piece there cannot be picked up
bool textEntryOpen();
extern std::int64_t promotionToastTime; // tick of the last forced shogi promotion, 0 none
bool moveChooserOpen();
void clearUserArrows(const std::string& positionText);
void rightDragEnded(int startSquare, int endSquare); // arrows and square marks
void onKeyDown(int key);
