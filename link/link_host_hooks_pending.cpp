// Stand-ins until the live games, the tournament mirror and the spectator feed are built on
// the host: no game exists, no tournament text goes out and nothing is fed.
#include "link/link_host_hooks.h"

void syncTourney(LinkHost&, LinkPeer&) {}
void sendTourPages(LinkHost&, LinkPeer&) {}
void handleResync(LinkHost&, LinkPeer&) {}

void sendLiveSnapshot(LinkHost&, LinkPeer&) {}
void handleGrid(LinkHost&, LinkPeer&, const LinkMessage&) {}
void handleWatch(LinkHost&, LinkPeer&, const LinkMessage&) {}
void sendLiveFeed(LinkHost&) {}
void clearLiveBoards() {}

void handlePlayerAction(LinkHost&, LinkPeer&, const LinkMessage&) {}
void resendPeerGames(LinkHost&, LinkPeer&) {}
void createMatch(LinkHost&, const std::vector<std::string>&) {}
void abortMatch(LinkHost&, std::int32_t) {}
void checkFlagFalls(LinkHost&) {}
