// Launchers of exercises: the Practice tab's buttons run them through the command dispatcher.
#pragma once

#include <cstdint>

// Starts the lesson of the table row (screens/game/practice_positions.h); a row outside the table
// starts nothing.
void startLesson(std::int32_t row);
// The next lesson of the current game: after the running one, else the first unfinished.
void startNextLesson();
// An endgame (6) or tactic (7) drill, each press the next of the game's list.
void startDrill(std::int32_t kind);
// Guess the move from the root of the current line; opening weaknesses on its first moves, scored
// first where needed; picture the moves read towards the current node.
void startGuessTheMove();
void startOpeningWeaknesses();
void startPictureTheMoves();
