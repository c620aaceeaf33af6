// Launchers of exercises; the Practice tab's own ones are declared with the shell's hooks
// (shell/pending_hooks.h).
#pragma once

#include <cstdint>

// Starts the lesson of the table row (screens/game/practice_positions.h); a row outside the table
// starts nothing.
void startLesson(std::int32_t row);
