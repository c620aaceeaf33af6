// What the window, the screens and the tournament read of the Link client. The program's provider
// reads linkClient (shell/link_client_services.cpp); the tests' doubles answer as a test tells them.
#pragma once

#include <cstdint>

// This computer has joined a host, or is trying to (also declared by tournament/tourney_hooks.h).
bool isLinkClient();
// 0 Idle, 1 Connecting, 2 Connected, 3 Reconnecting, 4 Disconnected.
std::int32_t linkClientState();
// Round trip to the host in ms, -1 while none was measured.
std::int32_t linkRoundTripMs();
// The role the host gave this computer: 0 player, 1 spectator, 2 scorekeeper; -1 before it answered.
std::int32_t linkClientRole();
