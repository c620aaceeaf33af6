// What the host's network thread calls in the live games, the tournament mirror and the
// spectator feed. Each runs on the network thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/link_framing.h"
#include "link/link_host.h"

// Tournament mirror: bring the peer to the published revision; continue a paged transfer;
// RESYNC (exactly one field) asks for the whole text again.
void syncTourney(LinkHost& host, LinkPeer& peer);
void sendTourPages(LinkHost& host, LinkPeer& peer);
void handleResync(LinkHost& host, LinkPeer& peer);

// Spectator feed: LIVE lines of the games the peer may see (after HELLO); GRID with exactly
// two fields; WATCH with at least two; the LIVE feed of one pass.
void sendLiveSnapshot(LinkHost& host, LinkPeer& peer);
void handleGrid(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
void handleWatch(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
void sendLiveFeed(LinkHost& host);
// The hosting computer's live-boards table, emptied under its lock when the host is torn down.
void clearLiveBoards();

// Live games: MOVE, RESIGN, DRAW, CLAIM and DECLARE from a joined peer; the games a resumed
// peer is seated in or watches; the "match" command's fields after the word; "abort"; flag falls.
void handlePlayerAction(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
void resendPeerGames(LinkHost& host, LinkPeer& peer);
void createMatch(LinkHost& host, const std::vector<std::string>& fields);
void abortMatch(LinkHost& host, std::int32_t game);
void checkFlagFalls(LinkHost& host);
