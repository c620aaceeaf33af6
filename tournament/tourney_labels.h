// The words and numbers the organiser screens, the spectator display, the exports and the Link
// game screen show for currentTourney, in the current language.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tournament/tourney_model.h"

// The name; an AI player's level after "  · "; "  ×" when withdrawn; "—" outside the roster.
std::u16string playerLabel(std::int32_t player);
// The name and "  ×" when withdrawn; "—" outside the teams.
std::u16string teamLabel(std::int32_t team);
// A bye, a place still open, or the team (Duals) or player.
std::u16string entrantLabel(std::int32_t entrant);
// "Group A" for group 0; the letter wraps after Z.
std::u16string groupLabel(std::int32_t group);
// "Group B · Round 3", "Semifinal", "Upper bracket · Final", "Lower final", ...
std::u16string boutCaption(std::int32_t bout);
// Whole points, then the quarter they pass by: 2.5 reads "2½", 2.75 "2¾", 1.25 "1¼"; below one
// the fraction stands alone ("½", "¾"). Sonneborn–Berger comes in quarters when a draw is ½.
std::u16string pointsText(float score);
std::u16string resultText(TourneyResult result);
// Board points of sides A and B over the bout's games, absences included.
std::pair<float, float> boutScore(std::int32_t bout);
// White and Black, Black and White in checkers (Black moves first), Sente and Gote.
std::u16string tourneySideWord(int side);
// 2 for the final or its reset, 1 for a bout that feeds the final, 0 otherwise.
std::int32_t currentTourneyGameStage(std::int32_t game);
