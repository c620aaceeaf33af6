// "Practice my mistakes": the step the session runs when a review it asked for has finished.
#pragma once

// Goes to the position before the next blunder of the current line, or starts the review
// that scores the line first.
void jumpToNextMistake();
