#include "link/link_events.h"

#include <algorithm>
#include <utility>

std::deque<LinkEvent> linkEvents;
std::mutex linkEventsLock;
std::atomic<WindowHandle> linkEventWindow{nullptr};

bool mayDropLinkEvent(LinkEventKind kind)
{
    return kind != LinkEventKind::GameFinished && kind != LinkEventKind::ScorekeeperResult &&
           kind != LinkEventKind::JournalFailed;
}

void postLinkEvent(LinkEvent event)
{
    {
        std::lock_guard hold(linkEventsLock);
        if (linkEvents.size() > linkEventDropThreshold) {
            const auto oldest = std::find_if(linkEvents.begin(), linkEvents.end(),
                                             [](const LinkEvent& queued) { return mayDropLinkEvent(queued.kind); });
            if (oldest != linkEvents.end()) {
                linkEvents.erase(oldest);
            } else if (mayDropLinkEvent(event.kind)) {
                // Only events that must not be lost are queued: the newcomer is the one to go.
                return;
            }
        }
        linkEvents.push_back(std::move(event));
    }
    const WindowHandle window = linkEventWindow.load();
    if (window != nullptr) postWindowMessage(window, linkEventMessage);
}

std::deque<LinkEvent> takeLinkEvents()
{
    std::deque<LinkEvent> taken;
    std::lock_guard hold(linkEventsLock);
    taken.swap(linkEvents);
    return taken;
}
