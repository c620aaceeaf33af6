// The persona's dialogue as the game session drives it: the line on screen, the line waiting
// to be shown, the idle-remark timer, and the calls that pick, show and react.
#pragma once

#include <cstdint>

extern std::int32_t shownLine;        // number of the line on screen
extern std::int32_t pendingLine;      // waits until the current line has been read, -1 none
extern std::int64_t lineVisibleUntil; // tick by which the current line has been read
extern std::int64_t nextIdleAt;       // tick at which the next idle remark is due
extern std::int32_t lastIdleLine;     // number of the last idle line (0..18) shown

// A line number in first .. first + count - 1, not repeating within the range before all have
// come up and never the line on screen.
std::int32_t pickDialogueLine(std::int32_t first, std::int32_t count);
// Shows the line now (forced, or once the current one has been read) or makes it pending.
void sayLine(std::int32_t line, bool force);
// The persona's reaction after a move's position result.
void personaReact();
