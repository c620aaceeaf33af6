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

// The thread body: one poll loop over the listener, the peers and the command event.
void hostNetworkLoop(LinkHost& host);

// One pass of the loop after the wait, given which peers (the first count of peers) the wait
// found readable or broken.
void runHostPass(LinkHost& host, const std::vector<std::uint8_t>& readable);

// The loop's wait in ms: at most a second, and no longer than the next flag fall of a running
// clocked game.
int hostWaitMs(const LinkHost& host, std::uint64_t now);

// Takes every connection waiting on the listener, keeping those the limits admit.
void acceptPeers(LinkHost& host);
// Whether a connection from this address may become a peer now; counts its address in.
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
// The name a joining alias becomes: its first 160 bytes (whole characters), cleaned and cut
// to 24 UTF-16 units; "#" and the peer id when nothing is left.
std::u16string peerNameFromAlias(std::string_view alias, std::int32_t peerId);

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
LinkPeer* findJoinedPeer(LinkHost& host, std::int32_t peerId);
