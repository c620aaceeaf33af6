// What screens/game gives the rest of the program, as recording doubles: board input, the
// command dispatcher, the board painter with its markers, the player bars, the side panels with the
// candidate snapshot and the sound meter, the result text, the board effects, the move feedback
// and the practice judgement. Tests of the real board link screens/game in their place
// (tovrin_link_seams SCREENS).
#include "core/live_game.h"
#include "shell/board_seams.h"
#include "shell/screen_seams.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "tests/doubles/recording.h"

namespace {
void record(const char* painter)
{
    serviceCalls.painters.emplace_back(painter);
}

void recordHook(std::string call)
{
    serviceCalls.hookCalls.push_back(std::move(call));
}

void recordBoard(const char* painter, const BoardView& view)
{
    record(painter);
    serviceCalls.drawnBoards.push_back(
        {painter, view.position.board, view.node, view.selection, view.flipped, view.animationStart});
}
} // namespace

// Does what the real one promises to the game logic, so that state checks after it hold.
void clearBoardInput()
{
    clearSelection();
    premoveQueue.clear();
    clickQueue.clear();
    sceneDirty = 1;
    boardDirty = 1;
    ++serviceCalls.boardInputClears;
}

void onBoardClick(std::int32_t square)
{
    serviceCalls.boardClicks.push_back(square);
}

std::int32_t localControlledSide()
{
    return serviceReplies.localControlledSide;
}

void runCommand(CommandId command)
{
    serviceCalls.commands.push_back(command);
}

int pickableSide(int square)
{
    const bool occupied = square >= 0 && static_cast<std::size_t>(square) < livePosition.board.size() &&
                          livePosition.board[static_cast<std::size_t>(square)] != '.';
    return occupied ? serviceReplies.pickableSide : -1;
}
bool moveChooserOpen() { return serviceReplies.moveChooserOpen; }
void clearUserArrows(const std::string& positionText) { serviceCalls.clearedArrows.push_back(positionText); }
bool cancelPremoveTo(int square)
{
    recordHook("cancelPremoveTo " + std::to_string(square));
    return serviceReplies.cancelPremoveTo;
}

void drawBoard(const BoardView& view) { recordBoard("drawBoard", view); }
void drawPlayerBar(const BoardView& view, std::int32_t, float) { recordBoard("drawPlayerBar", view); }
void drawTargetMarker(float, float, float, bool) { record("drawTargetMarker"); }
void drawCaptureMarker(float, float, float, bool) { record("drawCaptureMarker"); }
void drawSquareCursor(float, float, float, std::uint32_t) { record("drawSquareCursor"); }

void refreshCandidatePanel() { record("refreshCandidatePanel"); }
void drawLeftPanel() { record("drawLeftPanel"); }
void drawGamePanel() { record("drawGamePanel"); }
void drawSoundMeter(bool) { record("drawSoundMeter"); }

std::u16string resultReasonText()
{
    return serviceReplies.resultReasonText;
}

void drawThinkingRing() { record("drawThinkingRing"); }
void drawEffects() { record("drawEffects"); }

void moveFeedback(const BoardEvent& event)
{
    serviceCalls.feedbackEvents.push_back(event);
}

void boardEventFeedback(BoardEventKind kind, std::int32_t toSquare, char capturedPiece, std::int32_t captureCount)
{
    serviceCalls.boardEventFeedbacks.push_back({kind, toSquare, capturedPiece, captureCount});
}

std::int32_t effectSpeedClass()
{
    return serviceReplies.effectSpeedClass;
}

// The full-page screens, the side panels' orb, game-over and board-setup panels, the persona
// overlay, the sliders and the orb-texture thread.
void drawOverlayScreen() { record("drawOverlayScreen"); }
void drawOrbRing(float, float, float, std::int32_t) { record("drawOrbRing"); }
void drawGameOverPanel() { record("drawGameOverPanel"); }
void drawBoardSetupPanel() { record("drawBoardSetupPanel"); }
void drawPersonaOverlay(OverlayPart) { record("drawPersonaOverlay"); }
bool personaOrbMovesFast() { return serviceReplies.orbMovesFast; }
bool soundMeterMovesFast() { return false; }
void dragSlider(int command, int x) { serviceCalls.sliderDrags.emplace_back(command, x); }
void startOrbTextureThread() { recordHook("startOrbTextureThread"); }
void joinOrbTextureThread() { recordHook("joinOrbTextureThread"); }
void releaseOrbTextures() { recordHook("releaseOrbTextures"); }

bool judgeTrainingMove(std::int32_t score)
{
    serviceCalls.judgedScores.push_back(score);
    return serviceReplies.judgeTrainingMove;
}

void findOpeningSlip() { ++serviceCalls.openingSlipSearches; }

void onKeyDown(std::int32_t key, std::uint32_t) { recordHook("onKeyDown " + std::to_string(key)); }
void onPadEvent(std::int32_t pad, std::int32_t button) { serviceCalls.padEvents.emplace_back(pad, button); }
