// The practice banner's texts; the painter is drawPracticeBanner (shell/pending_painters.h).
#pragma once

#include <string>

std::u16string practiceBannerDescription();
// The side to move, with "Your move" when the user is to answer.
std::u16string practiceBannerSideLine();
bool userToMoveInPractice();
