// Stand-ins for painters and state of parts still to come; each draws nothing or answers "none".
#include "shell/pending_painters.h"

void refreshCandidatePanel() {}
void drawLeftPanel() {}
void drawGamePanel() {}
void drawBoard() {}
void drawPlayerBar(std::int32_t, float) {}
void drawOverlayScreen() {}
void drawLeaveTournamentDialog() {}

void drawPersonaOverlay() {}
void drawThinkingRing() {}
void drawEffects() {}
void drawSoundMeter(bool) {}

void drawPiece(GameKind, char, bool, float, float, float) {}
void drawTargetMarker(float, float, float, bool) {}
void drawCaptureMarker(float, float, float, bool) {}
void drawSquareCursor(float, float, float, std::uint32_t) {}

void drawTextEntryBox(float, float, float, float) {}

std::uint8_t showLegalMoves = 1;
std::int32_t focusedCommand = -1;
std::uint8_t padFocusMode = 0;
std::array<std::atomic<std::uint8_t>, 4> padConnected{};
std::array<std::int32_t, 4> padCursors{-1, -1, -1, -1};
std::int32_t keyCursor = -1;
std::int32_t dropHintReason = 0;

std::int32_t tournamentDialog = 0;
OrbPlace panelOrb;

std::uint8_t positionEntryMode = 0;
std::vector<std::u16string> enteredNames;

std::vector<PaletteEntry> editorPalette()
{
    return {};
}

bool isLinkHosting()
{
    return false;
}
bool isLinkClient()
{
    return false;
}
std::int32_t linkClientState()
{
    return 0;
}
std::int32_t linkRoundTripMs()
{
    return -1;
}
std::int32_t connectedPeerCount()
{
    return 0;
}
std::array<std::u16string, 2> linkPlayerNames;
