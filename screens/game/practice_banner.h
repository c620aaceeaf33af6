// The prompt banner at the top of the analysis panel while an exercise runs, and its texts.
#pragma once

#include <string>

// Drawn at the side panel's left edge (970) in place of the move list.
void drawPracticeBanner();
std::u16string practiceBannerDescription();
// The side to move, with "Your move" when the user is to answer.
std::u16string practiceBannerSideLine();
bool userToMoveInPractice();
