// The candidate moves of the analysis panel: once per full frame a snapshot of the engine's lines,
// taken only while they belong to the position on the board, and the move of each row the panel
// drew. A row click plays its move only while the snapshot still matches the live state, so a row
// drawn from a stale analysis never plays a move in another position.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t candidatesPerPage = 3;

extern std::vector<std::string> candidateTexts;   // display text of each line, best first
extern std::vector<std::string> candidateMoveIds; // the engine move id of each line
// The page asked for is candidateListPage (core/game_screen_services.h); the snapshot's page:
extern std::int32_t candidateShownPage;
extern std::int32_t candidateNode; // the node the snapshot belongs to, -1 none
// Written by the analysis panel as it draws its rows.
extern std::array<std::string, candidatesPerPage> candidateMoves;
extern std::string candidatePositionText;

// Clamps the page, retakes the snapshot and empties the rows; the scene's first step.
void refreshCandidatePanel();
// Plays the move of row 0..2 when the row still matches the live state; nothing otherwise.
void playCandidateRow(std::int32_t row);
