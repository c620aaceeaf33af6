// Stand-ins for what later parts of the program fill in; each does nothing or answers "no".
#include "shell/pending_hooks.h"

void tournamentTick() {}
bool tournamentHasUnsavedChanges() { return false; }
void askBeforeQuitting() {}
void leaveSpectatorScreen() {}
void pickSpectatorGridBoard(int, int) {}
void askBeforeOpeningTournament(const std::string&) {}
bool openTourneyFile(const std::string&) { return false; }
void closeTournamentJournal() {}

std::int64_t loadFailureTime = noLoadFailureTime;
bool importGameFile(const std::string&) { return false; }
void showLoadFailureToast() {}
bool sessionLoadPending() { return false; }
bool loadBackupHeld() { return false; }
void replayStep() {}

void editorPlacePiece(int, bool) {}
void editorMovePiece(int, int) {}
std::uint8_t paletteDragActive = 0;
std::int64_t resultFlashTick = 0;
std::int64_t spectatorPageTick = 0;

void pollDiscovery() {}
void applyRemoteMoves() {}
void shutdownLink() {}

void dragSlider(int, int) {}
int pickableSide(int) { return -1; }
std::int64_t promotionToastTime = 0;
bool textEntryOpen() { return false; }
bool moveChooserOpen() { return false; }
void clearUserArrows(const std::string&) {}
bool cancelPremoveTo(int) { return false; }
std::int32_t userArrowColour = 0;
std::int32_t textEntryKind = 0;
void onKeyDown(int) {}
void onPadEvent(int, int) {}

// What the game logic asks of the game screen, the tournament screens, the position editor and
// the Link client, standing in until those parts exist; their data is defined in core.
#include "core/game_screen_services.h"
#include "core/link_client_services.h"
#include "core/position_editor_services.h"
#include "core/shell_services.h"
#include "core/tournament_screen_services.h"

void clearBoardInput()
{
    selectedSquare = -1;
    dragSquare = -1;
    jumpPath.clear();
    moveChooser.clear();
    premoveQueue.clear();
    clickQueue.clear();
    requestRepaint();
}

void onBoardClick(std::int32_t) {}
std::int32_t localControlledSide() { return -1; }
void moveFeedback(const BoardEvent&) {}
void boardEventFeedback(BoardEventKind, std::int32_t, char, std::int32_t) {}
std::int32_t effectSpeedClass()
{
    return motionLevel == 50 ? 0 : motionLevel == 180 ? 2 : 1;
}
bool judgeTrainingMove(std::int32_t) { return true; }
void findOpeningSlip() {}
std::u16string resultReasonText() { return {}; }
void resetPanelCounters() {}
void runCommand(CommandId) {}

void setRunAiMatches(bool on)
{
    runAiMatches = on ? 1 : 0;
    if (on) aiMoveWaiting = 0;
}
void runTournamentCommand(std::int32_t) {}
void runLinkTabCommand(CommandId) {}

bool linkClientConnected() { return false; }
void queueClientLine(std::string) {}

void openPositionEntry(std::int32_t) {}
