// One connection of the Link client driven round by round in memory, over the real TLS channel,
// with a host side that the caller writes for; and what must hold of the client whatever the
// host sends. For tests, benchmarks and fuzz drivers.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_client.h"
#include "link/link_events.h"
#include "link/link_framing.h"
#include "link/link_invitation.h"
#include "platform/monotonic_clock.h"
#include "tests/support/link_channels.h"

// The client pinned to the pair's host, on a manual clock, and a connection whose channel is
// through the handshake with the pair's server side. False when they cannot be made.
inline bool openClientRounds(ChannelPair& pair, LinkClient& client, ClientConnection& connection)
{
    if (!prepareCredentials(pair)) return false;
    resetChannels(pair);
    platform::setManualClock(client.clock, 1'000'000'000);
    client.fingerprintPrefix = pair.host.fingerprint.substr(0, fingerprintPrefixBytes);
    if (!handshakeInMemory(pair.client, pair.server)) return false;
    connection.tls = std::move(pair.client);
    connection.connectTick = connection.lastPingTick = connection.lastReceiveTick = platform::clockMillis(client.clock);
    return true;
}

inline void closeClientRounds(ChannelPair& pair, ClientConnection& connection)
{
    closeTlsChannel(connection.tls);
    resetChannels(pair);
    freeTlsCredentials(pair.serverCredentials);
    freeTlsCredentials(pair.clientCredentials);
    freeHostCertificate(pair.host);
}

// The client's own fields keep their ranges: a role, a peer id and a resume token as WELCOME
// may give them, no negative round trip, and a refusal clears the token and ends the connection.
inline bool clientFieldsHold(const LinkClient& client, const ClientConnection& connection)
{
    const std::int32_t role = client.role.load();
    const std::int32_t peerId = client.peerId.load();
    return role >= -1 && role <= 2 && peerId >= 0 && peerId <= (1 << 30) && client.rttMs.load() >= -1 &&
           (client.resumeToken.empty() || client.resumeToken.size() == 32) &&
           (client.denied.load() == 0 || (client.resumeToken.empty() && connection.tls.failed));
}

// Takes the events queued so far: the client hands the UI only whole messages after WELCOME and
// tells it only that it connected.
inline bool clientEventsHold(const ClientConnection& connection)
{
    bool sound = true;
    for (const LinkEvent& event : takeLinkEvents()) {
        if (event.kind == LinkEventKind::ClientLine) {
            LinkMessage message;
            sound = sound && connection.welcomed && parseMessage(event.text, message);
        } else {
            sound = sound && event.kind == LinkEventKind::ClientState &&
                    event.a == static_cast<std::int64_t>(ClientState::Connected);
        }
    }
    return sound;
}
