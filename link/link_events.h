// What the Link network threads hand to the UI thread. They never touch application state:
// they describe what happened in a LinkEvent, append it to one process-wide queue and post
// linkEventMessage to the window that drains it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "core/shell_services.h"

enum class LinkEventKind : std::uint32_t {
    ClientState = 0,       // a: new ClientState, b: a ClientStatus
    ClientLine = 1,        // text: one whole received message
    GameFinished = 2,      // a: tournament game, b: GameResult, c: EndReason
    ScorekeeperResult = 3, // a: peer id, b: tournament game, c: expected revision x 16 + result + 1
    Dispute = 4,           // a: peer id, b: tournament game, c: the peer's assigned player
    PeerJoined = 5,        // a: peer id, b: LinkRole, text: the peer's name
    PeerLeft = 6,          // a: peer id
    PeerListChanged = 7,
    JournalFailed = 8,
};

struct LinkEvent {
    LinkEventKind kind = LinkEventKind::PeerListChanged;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::string text;
};

// Above this many queued events the oldest one that may be lost gives way to a new one, so the
// queue holds one more than this.
inline constexpr std::size_t linkEventDropThreshold = 4096;
// Nor may the queued events hold more than this many bytes (their texts and a share for each
// record): a host's frames are up to 64 KiB each, and 4097 of them would be a quarter gigabyte.
inline constexpr std::size_t linkEventByteLimit = 16 * 1024 * 1024;

// Guarded by linkEventsLock, which is held only to append one event or to take some.
extern std::mutex linkEventsLock;
// Receives linkEventMessage; null until hosting or joining starts. Written by the UI thread,
// read by the network threads.
extern std::atomic<WindowHandle> linkEventWindow;

// Whether the full queue may lose an event of this kind. A game result, a scorekeeper's result
// and a journal failure are never lost: the tournament would silently miss them. Of those, one
// pending event per game, per scorekeeper and game, and one journal failure are enough: a newer
// one takes the place of the one still queued, so a sender cannot grow the queue without bound.
bool mayDropLinkEvent(LinkEventKind kind);

// Any thread, in constant time. Appends the event (making room as above) and posts one
// linkEventMessage for it.
void postLinkEvent(LinkEvent event);

// The whole queue, oldest first, leaving it empty: what the UI thread's drain works through.
std::deque<LinkEvent> takeLinkEvents();

// The oldest queued event of the kind, taken with every event queued before it (those are
// lost); false, and nothing taken, when none of the kind is queued. For readers that wait for
// one kind of event: tests and tools.
bool takeLinkEventsThrough(LinkEventKind kind, LinkEvent& found);

// How many events wait, and the bytes counted for them.
struct LinkEventQueueSize {
    std::size_t events = 0;
    std::size_t bytes = 0;
};
LinkEventQueueSize linkEventQueueSize();
