// What the game session needs from the Link client: sending a line to the host, and the flag
// under which a move confirmed by the host is played into the live game. The Link code
// defines the functions; the flag is defined in core/link_client_services.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The two players at the board in a Link game or an engine match (side 0 first), for the banner,
// the player bars and the printable record.
extern std::array<std::u16string, 2> linkPlayerNames;

// Set only while a move the host confirmed is being played, so that it is applied, not sent.
extern std::uint8_t applyingRemoteMove;

// The client is connected to a host.
bool linkClientConnected();
// Queues one protocol line for the host (dropped when the queue is full).
void queueClientLine(std::string line);
