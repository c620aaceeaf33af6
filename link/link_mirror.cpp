#include "link/link_mirror.h"

#include "link/link_host_thread.h"
#include "link/link_line_delta.h"

namespace {

constexpr std::uint64_t syncIntervalMs = 500;
constexpr std::uint64_t resyncIntervalMs = 2000;
constexpr std::size_t longestDelta = 65'375;
constexpr std::size_t longestWholeText = 65'472; // a TOUR text is shorter than this
constexpr std::size_t pageBytes = 65'000;
constexpr std::size_t pagingOutputLimit = 130'000;

std::uint64_t since(std::uint64_t now, std::uint64_t tick)
{
    return now > tick ? now - tick : 0;
}

std::string policyField(const LinkHost& host)
{
    return std::to_string(static_cast<int>(host.livePolicy));
}

// The delta from the peer's revision to the current one, made once for every peer at that
// revision; null when the history no longer holds the peer's revision.
const std::string* deltaFrom(LinkHost& host, std::int32_t revision, const PublishedRevision& current)
{
    for (const PublishedRevision& entry : host.history) {
        if (entry.revision != revision) continue;
        if (host.deltaCacheRevision != current.revision) {
            host.deltaCache.clear();
            host.deltaCacheRevision = current.revision;
        }
        auto [cached, made] = host.deltaCache.try_emplace(revision);
        if (made) cached->second = makeLineDelta(entry.text, current.text);
        return &cached->second;
    }
    return nullptr;
}

void applyResync(LinkPeer& peer, std::uint64_t now)
{
    peer.resyncPending = 0;
    peer.lastResyncTick = now;
    peer.tourRevision = -1;
    peer.lastSyncTick = 0;
}

} // namespace

void syncTourney(LinkHost& host, LinkPeer& peer)
{
    // The revision this pass took from the organiser; the history's newest entry holds its text.
    if (!peer.pageText.empty() || host.history.empty()) return;
    const PublishedRevision& current = host.history.back();
    if (current.revision < 0 || current.revision == peer.tourRevision) return;
    const std::uint64_t now = platform::clockMillis(host.clock);

    if (peer.tourRevision >= 0) {
        if (since(now, peer.lastSyncTick) < syncIntervalMs) return;
        const std::string* delta = deltaFrom(host, peer.tourRevision, current);
        if (delta != nullptr && delta->size() <= longestDelta && 2 * delta->size() < current.text.size()) {
            sendFrame(peer, "TDELTA " + std::to_string(peer.tourRevision) + " " + std::to_string(current.revision) +
                                " " + policyField(host) + " " + hex16(tourneyTextHash(current.text)) + "\n" + *delta);
            peer.lastSyncTick = now;
            peer.tourRevision = current.revision;
            return;
        }
    }
    peer.lastSyncTick = now;
    peer.tourRevision = current.revision;
    if (current.text.size() < longestWholeText) {
        sendFrame(peer, "TOUR " + std::to_string(current.revision) + " " + policyField(host) + "\n" + current.text);
    } else if (current.text.size() <= maxTourneyTextBytes) {
        peer.pageText = current.text;
        peer.pageOffset = 0;
        peer.pageRevision = current.revision;
        peer.pagePolicy = static_cast<std::int32_t>(host.livePolicy);
        peer.pageCount = static_cast<std::int32_t>((current.text.size() + pageBytes - 1) / pageBytes);
        sendTourPages(host, peer);
    }
    // A longer text is not sent; the peer counts as served for that revision.
}

void sendTourPages(LinkHost&, LinkPeer& peer)
{
    while (!peer.pageText.empty() && peer.closing == 0 && peer.tls.cipherOut.size() < pagingOutputLimit) {
        const std::string_view page = std::string_view(peer.pageText).substr(peer.pageOffset, pageBytes);
        sendFrame(peer, "TOURP " + std::to_string(peer.pageRevision) + " " + std::to_string(peer.pagePolicy) + " " +
                            std::to_string(peer.pageOffset / pageBytes) + " " + std::to_string(peer.pageCount) + "\n" +
                            std::string(page));
        peer.pageOffset += pageBytes;
        flushPeer(peer);
        if (peer.pageOffset >= peer.pageText.size()) {
            peer.pageText.clear();
            peer.pageText.shrink_to_fit();
        }
    }
}

void handleResync(LinkHost& host, LinkPeer& peer)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    if (peer.lastResyncTick == 0 || since(now, peer.lastResyncTick) >= resyncIntervalMs) return applyResync(peer, now);
    peer.resyncPending = 1;
}

void serveDueResync(LinkHost& host, LinkPeer& peer)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    if (peer.resyncPending != 0 && since(now, peer.lastResyncTick) >= resyncIntervalMs) applyResync(peer, now);
}
