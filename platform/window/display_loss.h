// Losing the display. When the connection to the X server breaks, the X library ends the process
// from inside the call that noticed it, with exit(): exit handlers then destroy objects that other
// threads are still waiting on. The program's own handler runs instead, and ends the process itself.
#pragma once

namespace platform {

// The handler runs once, on whichever thread noticed the loss, and must end the process; should it
// return, the process ends with exit code 1. Another thread that notices the loss as well waits
// for that end. Set it before startWindowSystem.
void setDisplayLostHandler(void (*handler)());

// True once the display is lost; from then on posted messages are dropped, so that no other thread
// calls into the broken connection.
bool displayLost();

// Part of startWindowSystem: takes the X library's fatal-error handler over when SDL runs on X.
void watchForDisplayLoss();

} // namespace platform
