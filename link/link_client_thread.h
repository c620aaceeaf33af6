// The Link client's thread: what its files share. Everything here runs on the client thread
// (or, in tests, on the one thread that hands a connection its messages).
#pragma once

#include <cstdint>

#include "link/link_client.h"

inline constexpr std::uint64_t clientWaitGranularityMs = 1000;

// A ClientState event for the UI thread.
void postClientState(ClientState state, ClientStatus status);
