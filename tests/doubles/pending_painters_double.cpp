// The painters of parts still to come, as the frame compositor sees them: each records its name
// and draws nothing.
#include "shell/pending_painters.h"
#include "tests/doubles/recording.h"

namespace {
void record(const char* painter)
{
    serviceCalls.painters.emplace_back(painter);
}

void recordBoard(const char* painter, const BoardView& view)
{
    record(painter);
    serviceCalls.drawnBoards.push_back(
        {painter, view.position.board, view.node, view.selection, view.flipped, view.animationStart});
}
} // namespace

void refreshCandidatePanel() { record("refreshCandidatePanel"); }
void drawLeftPanel() { record("drawLeftPanel"); }
void drawGamePanel() { record("drawGamePanel"); }
void drawBoard(const BoardView& view) { recordBoard("drawBoard", view); }
void drawPlayerBar(const BoardView& view, std::int32_t, float) { recordBoard("drawPlayerBar", view); }
void drawOverlayScreen() { record("drawOverlayScreen"); }
void drawLeaveTournamentDialog() { record("drawLeaveTournamentDialog"); }

void drawPersonaOverlay() { record("drawPersonaOverlay"); }
void drawThinkingRing() { record("drawThinkingRing"); }
void drawEffects() { record("drawEffects"); }
void drawSoundMeter(bool) { record("drawSoundMeter"); }

void drawTargetMarker(float, float, float, bool) { record("drawTargetMarker"); }
void drawCaptureMarker(float, float, float, bool) { record("drawCaptureMarker"); }
void drawSquareCursor(float, float, float, std::uint32_t) { record("drawSquareCursor"); }

void drawTextEntryBox(float, float, float, float) { record("drawTextEntryBox"); }

std::vector<PaletteEntry> editorPalette() { return {}; }

bool isLinkHosting() { return false; }
bool isLinkClient() { return false; }
std::int32_t linkClientState() { return 0; }
std::int32_t linkRoundTripMs() { return -1; }
std::int32_t connectedPeerCount() { return 0; }
