// Tournament mirroring on the host: each joined peer is brought to the published revision with
// a line delta, the whole text, or the whole text in pages.
#pragma once

#include "link/link_host.h"

// Brings the peer to the revision this pass took when it is behind.
void syncTourney(LinkHost& host, LinkPeer& peer);
// Continues a paged transfer while the peer's unsent output is small.
void sendTourPages(LinkHost& host, LinkPeer& peer);
// RESYNC with exactly one field: the whole text again, at most once every 2 s. One asked for
// sooner waits for the window rather than being lost.
void handleResync(LinkHost& host, LinkPeer& peer);
// Serves a waiting RESYNC once its window has opened; every pass, before syncTourney.
void serveDueResync(LinkHost& host, LinkPeer& peer);
