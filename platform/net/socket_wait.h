// Waiting for a network thread: poll over its sockets plus an eventfd that other threads
// signal to wake it (a queued command, a stop request).
#pragma once

#include <span>

#include "platform/net/sockets.h"

namespace platform {

// Auto-reset: a wait that sees it signalled clears it. Signalling twice before a wait wakes once.
struct WakeEvent {
    int fd = -1;
};

bool openWakeEvent(WakeEvent& event);
void closeWakeEvent(WakeEvent& event);
// Thread-safe; never blocks.
void signalWakeEvent(const WakeEvent& event);

// One socket to watch. Readable also reports a peer that closed; broken an error or hang-up.
struct SocketWait {
    SocketHandle socket = invalidSocket;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    bool broken = false;
};

// Waits until a socket is ready, the event (when given) is signalled or timeoutMs have passed
// (0 only looks). Fills the flags of every socket; true when the event was signalled.
bool waitForSockets(std::span<SocketWait> sockets, const WakeEvent* wake, int timeoutMs);

} // namespace platform
