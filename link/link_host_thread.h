// The Link host's network thread: everything here runs on it (or, in tests, on the one thread
// that drives a host without starting it), over state no other thread touches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_framing.h"
#include "link/link_host.h"
#include "platform/net/sockets.h"

// Limits shared by the host's files; each is used where its rule is applied.
inline constexpr double bucketCapacity = 200.0;         // messages in one burst
inline constexpr std::uint64_t addressWindowMs = 60'000; // refusals per address are counted this long
inline constexpr std::size_t maxJoinedPeers = 152;
inline constexpr std::size_t maxConnections = 160;
// One computer, however many windows it joins with (the organiser's own "Play on this computer
// too" among them), never needs more; no one address can fill the host.
inline constexpr std::size_t maxJoinedPerAddress = 8;
// Spectators may take no more than this of the joined places; the rest stay for players and
// scorekeepers.
inline constexpr std::size_t maxJoinedSpectators = 76;

// The thread body: one poll loop over the listener, the peers and the command event.
void hostNetworkLoop(LinkHost& host);

// One pass of the loop after the wait, given which peers (the first count of peers) the wait
// found readable or broken.
void runHostPass(LinkHost& host, const std::vector<std::uint8_t>& readable);

// How long input read now may have waited unread because the host was busy: the real time this
// pass has run and the time the pass before it ran, when that is long enough to matter. 0
// outside a pass.
std::uint64_t hostDelayMs(const LinkHost& host);

// The loop's wait in ms: at most a second, and no longer than the next flag fall of a running
// clocked game.
int hostWaitMs(const LinkHost& host, std::uint64_t now);

// Takes every connection waiting on the listener, keeping those the limits admit.
void acceptPeers(LinkHost& host);
// Whether a connection from this address may become a peer now; counts its address in. When
// the connections are at their limit, the oldest one that has not joined is closed to make room.
bool admitConnection(LinkHost& host, const platform::SocketAddress& address, std::uint64_t now);
// One more refusal for the address, in a window restarted when it is over.
void countRefusal(LinkHost& host, const std::string& address, std::uint64_t now);

// Reads what the socket holds, runs the TLS channel and hands every complete frame to the
// dispatcher. hasInput: the wait found the socket readable or broken.
void servePeerInput(LinkHost& host, LinkPeer& peer, bool hasInput);
// The dispatcher: one frame's payload from a peer.
void handlePeerMessage(LinkHost& host, LinkPeer& peer, std::string_view payload);

// HELLO and RESUME from a peer not yet joined.
void joinWithHello(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
void joinWithResume(LinkHost& host, LinkPeer& peer, const LinkMessage& message);

// The host commands of the UI thread.
void runHostCommand(LinkHost& host, const std::string& line);

// Frames and encrypts a payload into the peer's output; nothing for a peer that is closing or
// not yet through the TLS handshake; a peer with too much unsent output is closed instead.
void sendFrame(LinkPeer& peer, std::string_view payload);
// Sends what the socket takes of the peer's output.
void flushPeer(LinkPeer& peer);
// DENY with the reason, sent at once; the peer closes and its address is charged a refusal.
void denyPeer(LinkHost& host, LinkPeer& peer, std::string_view reason);
// The joined peers into peerList, then PeerListChanged.
void publishPeerList(LinkHost& host);

// Closes and forgets every peer, the listener, the credentials, the certificate and the secrets.
void teardownHost(LinkHost& host);

// Lookups over the host's peers.
std::size_t joinedPeerCount(const LinkHost& host);
// Joined, not closing peers from the address; of the role, leaving out one peer.
std::size_t joinedFromAddress(const LinkHost& host, const std::string& address);
std::size_t joinedInRole(const LinkHost& host, LinkRole role, const LinkPeer* except);
LinkPeer* findJoinedPeer(LinkHost& host, std::int32_t peerId);
