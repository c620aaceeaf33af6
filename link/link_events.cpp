#include "link/link_events.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

std::mutex linkEventsLock;
std::atomic<WindowHandle> linkEventWindow{nullptr};

namespace {

// What a queued record costs beyond its text, so that empty events count too.
constexpr std::size_t eventOverheadBytes = sizeof(LinkEvent) + 16;

struct QueuedEvent {
    std::uint64_t serial = 0; // the queue's order across both lists
    LinkEvent event;
};

// The one pending event of a kind that is never dropped, for what it is about.
struct KeptKey {
    LinkEventKind kind;
    std::int64_t a;
    std::int64_t b;
    bool operator==(const KeptKey&) const = default;
};

struct KeptKeyHash {
    std::size_t operator()(const KeptKey& key) const
    {
        const std::hash<std::int64_t> hash;
        return hash(key.a) * 31 + hash(key.b) * 7 + static_cast<std::size_t>(key.kind);
    }
};

KeptKey keptKey(const LinkEvent& event)
{
    switch (event.kind) {
    case LinkEventKind::ScorekeeperResult:
        return {event.kind, event.a, event.b}; // this scorekeeper's result for this game
    case LinkEventKind::GameFinished:
        return {event.kind, event.a, 0}; // this game's result
    default:
        return {event.kind, 0, 0};
    }
}

// Two lists in one order: the events that may give way, oldest first, so the oldest of them
// goes in constant time; and the ones that may not, each under its key.
struct EventQueue {
    std::deque<QueuedEvent> droppable;
    std::deque<QueuedEvent> kept;
    std::unordered_map<KeptKey, std::size_t, KeptKeyHash> keptIndex; // into kept
    std::uint64_t nextSerial = 0;
    std::size_t bytes = 0;

    std::size_t size() const { return droppable.size() + kept.size(); }
};

EventQueue queue;

std::size_t eventBytes(const LinkEvent& event)
{
    return eventOverheadBytes + event.text.size();
}

void dropOldestDroppable()
{
    queue.bytes -= eventBytes(queue.droppable.front().event);
    queue.droppable.pop_front();
}

// False when the event is itself the one to go.
bool append(LinkEvent& event)
{
    const std::size_t bytes = eventBytes(event);
    const bool droppable = mayDropLinkEvent(event.kind);
    if (!droppable) {
        const auto found = queue.keptIndex.find(keptKey(event));
        if (found != queue.keptIndex.end()) {
            LinkEvent& pending = queue.kept[found->second].event;
            queue.bytes = queue.bytes - eventBytes(pending) + bytes;
            pending = std::move(event);
            return true;
        }
    }
    if (queue.size() > linkEventDropThreshold) {
        if (!queue.droppable.empty()) {
            dropOldestDroppable();
        } else if (droppable) {
            // Only events that must not be lost are queued: the newcomer is the one to go.
            return false;
        }
    }
    while (queue.bytes + bytes > linkEventByteLimit && !queue.droppable.empty()) dropOldestDroppable();
    if (droppable && queue.bytes + bytes > linkEventByteLimit) return false;
    QueuedEvent queued{queue.nextSerial++, std::move(event)};
    queue.bytes += bytes;
    if (droppable) {
        queue.droppable.push_back(std::move(queued));
    } else {
        queue.keptIndex.emplace(keptKey(queued.event), queue.kept.size());
        queue.kept.push_back(std::move(queued));
    }
    return true;
}

// Moves the first count events, in queue order, to the end of taken.
void takeOldest(std::size_t count, std::deque<LinkEvent>& taken)
{
    std::size_t d = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool fromKept = d == queue.droppable.size() ||
                              (k < queue.kept.size() && queue.kept[k].serial < queue.droppable[d].serial);
        QueuedEvent& next = fromKept ? queue.kept[k++] : queue.droppable[d++];
        queue.bytes -= eventBytes(next.event);
        taken.push_back(std::move(next.event));
    }
    queue.droppable.erase(queue.droppable.begin(), queue.droppable.begin() + static_cast<std::ptrdiff_t>(d));
    if (k == 0) return;
    queue.kept.erase(queue.kept.begin(), queue.kept.begin() + static_cast<std::ptrdiff_t>(k));
    queue.keptIndex.clear();
    for (std::size_t i = 0; i < queue.kept.size(); ++i) queue.keptIndex.emplace(keptKey(queue.kept[i].event), i);
}

} // namespace

bool mayDropLinkEvent(LinkEventKind kind)
{
    return kind != LinkEventKind::GameFinished && kind != LinkEventKind::ScorekeeperResult &&
           kind != LinkEventKind::JournalFailed;
}

void postLinkEvent(LinkEvent event)
{
    {
        std::lock_guard hold(linkEventsLock);
        if (!append(event)) return;
    }
    const WindowHandle window = linkEventWindow.load();
    if (window != nullptr) postWindowMessage(window, linkEventMessage);
}

std::deque<LinkEvent> takeLinkEvents()
{
    std::deque<LinkEvent> taken;
    std::lock_guard hold(linkEventsLock);
    takeOldest(queue.size(), taken);
    queue.keptIndex.clear();
    queue.bytes = 0;
    return taken;
}

bool takeLinkEventsThrough(LinkEventKind kind, LinkEvent& found)
{
    std::lock_guard hold(linkEventsLock);
    // The position of the oldest of the kind in the merged order.
    std::size_t position = 0;
    std::uint64_t serial = UINT64_MAX;
    for (const std::deque<QueuedEvent>* list : {&queue.droppable, &queue.kept}) {
        for (const QueuedEvent& queued : *list) {
            if (queued.event.kind == kind) {
                serial = std::min(serial, queued.serial);
                break;
            }
        }
    }
    if (serial == UINT64_MAX) return false;
    for (const std::deque<QueuedEvent>* list : {&queue.droppable, &queue.kept}) {
        for (const QueuedEvent& queued : *list) {
            if (queued.serial > serial) break;
            ++position;
        }
    }
    std::deque<LinkEvent> taken;
    takeOldest(position, taken);
    found = std::move(taken.back());
    return true;
}

LinkEventQueueSize linkEventQueueSize()
{
    std::lock_guard hold(linkEventsLock);
    return LinkEventQueueSize{queue.size(), queue.bytes};
}
