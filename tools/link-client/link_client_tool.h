// What the tool's loop and its window stand-in share.
#pragma once

#include "platform/net/socket_wait.h"

// Signalled when a Link event is queued or a line was read from standard input.
inline platform::WakeEvent toolWake;
