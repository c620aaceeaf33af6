// The program's stand-ins for what later parts of the program fill in; each does nothing or
// answers "no". Their data is defined in pending_hooks_state.cpp.
#include "shell/pending_hooks.h"

void tournamentTick() {}
bool tournamentHasUnsavedChanges() { return false; }
void askBeforeQuitting() {}
void leaveSpectatorScreen() {}
void pickSpectatorGridBoard(int, int) {}
void askBeforeOpeningTournament(const std::string&) {}
bool openTourneyFile(const std::string&) { return false; }
void closeTournamentJournal() {}

bool importGameFile(const std::string&) { return false; }
void showLoadFailureToast() {}
bool sessionLoadPending() { return false; }
bool loadBackupHeld() { return false; }
void replayStep() {}

void editorPlacePiece(int, bool) {}
void editorMovePiece(int, int) {}

void pollDiscovery() {}
void applyRemoteMoves() {}
void shutdownLink() {}

void gamepadRumble(std::int32_t, float, std::int32_t) {}
std::int32_t linkGameFinalsLevel(std::int32_t) { return 0; }

void dragSlider(int, int) {}
bool textEntryOpen() { return false; }
void onKeyDown(int) {}
void onPadEvent(int, int) {}

void restoreDefaultBindings() {}
void loadSettings() {}
void startOrbTextureThread() {}
void joinOrbTextureThread() {}
void startGamepad() {}
void clearBoardThumbnails() {}
void stopGamepad() {}
void releaseOrbTextures() {}
