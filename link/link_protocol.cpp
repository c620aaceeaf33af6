// The host's dispatcher of peer messages: the bucket and syntax checks every message passes,
// the two greetings before joining, and each verb of a joined peer.
#include "link/link_host_thread.h"

#include <algorithm>
#include <limits>

#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_feed.h"
#include "link/link_live_games.h"
#include "link/link_mirror.h"

namespace {

constexpr double refillPerMs = 0.1;
constexpr std::int64_t maxPingToken = std::int64_t{1} << 62;
constexpr std::int64_t maxTournamentGame = 40'000;
constexpr std::int64_t maxGameRevision = std::int64_t{1} << 30;
constexpr std::int64_t lowestResult = -1; // TourneyResult none .. black wins by forfeit
constexpr std::int64_t highestResult = 4;
constexpr std::int64_t resultsPerRevision = 16;
constexpr std::int64_t microsPerMs = 1000;

// Refills the sender's bucket for the time since its previous message and charges this one;
// false once it has run dry. A message that waited unread while the host was busy (delayMs) may
// have been sent that much earlier: the refill runs only to the earliest time it can have been
// sent, and the bucket may run that much refill below empty, so a backlog is never taken for a
// burst, and the debt is gone once the time has passed.
bool chargeBucket(LinkPeer& peer, std::uint64_t now, std::uint64_t delayMs)
{
    const std::uint64_t earliest = std::max(peer.lastMessageTick, now > delayMs ? now - delayMs : 0);
    if (earliest > peer.lastMessageTick)
        peer.tokens =
            std::min(bucketCapacity, peer.tokens + refillPerMs * static_cast<double>(earliest - peer.lastMessageTick));
    peer.lastMessageTick = earliest;
    peer.tokens -= 1.0;
    const std::uint64_t waited = now > earliest ? now - earliest : 0;
    return peer.tokens >= -refillPerMs * static_cast<double>(waited);
}

void answerPing(LinkHost&, LinkPeer& peer, const LinkMessage& message)
{
    sendFrame(peer, "PONG " + message.fields[1]);
}

// Only the echo of the host's last PING counts, so a peer cannot report a time of its choosing.
void acceptPong(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    std::int64_t token = 0;
    if (!parseBoundedInt(message.fields[1], 0, maxPingToken, token) || token != peer.pingToken) return;
    const std::int64_t elapsed = (platform::clockMicros(host.clock) - peer.pingSentMicros) / microsPerMs;
    peer.rttMs = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, 0, std::numeric_limits<std::int32_t>::max()));
}

void forwardResult(LinkHost&, LinkPeer& peer, const LinkMessage& message)
{
    std::int64_t game = 0;
    std::int64_t revision = 0;
    std::int64_t result = 0;
    const bool valid = peer.role == static_cast<std::int32_t>(LinkRole::Scorekeeper) &&
                       parseBoundedInt(message.fields[1], 0, maxTournamentGame, game) &&
                       parseBoundedInt(message.fields[2], 0, maxGameRevision, revision) &&
                       parseBoundedInt(message.fields[3], lowestResult, highestResult, result);
    if (!valid) return sendFrame(peer, "NOTE refused");
    // The organiser answers later with the host command "note".
    postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, peer.peerId, game,
                            revision * resultsPerRevision + result + 1, {}});
}

void forwardDispute(LinkHost&, LinkPeer& peer, const LinkMessage& message)
{
    std::int64_t game = 0;
    if (!parseBoundedInt(message.fields[1], 0, maxTournamentGame, game)) return;
    postLinkEvent(LinkEvent{LinkEventKind::Dispute, peer.peerId, game, peer.assignedPlayer, {}});
}

void resync(LinkHost& host, LinkPeer& peer, const LinkMessage&)
{
    handleResync(host, peer);
}

void leave(LinkHost&, LinkPeer& peer, const LinkMessage&)
{
    peer.closing = 1;
}

// A verb a joined peer may send, with the field counts (the verb included) it is understood with.
struct JoinedVerb {
    std::string_view verb;
    std::size_t fewestFields;
    std::size_t mostFields;
    void (*handle)(LinkHost&, LinkPeer&, const LinkMessage&);
};

constexpr JoinedVerb joinedVerbs[] = {
    {"PING", 2, maxHeaderFields, answerPing},
    {"PONG", 2, maxHeaderFields, acceptPong},
    // Game actions check their own fields: a short one is ignored, not answered.
    {"MOVE", 1, maxHeaderFields, handlePlayerAction},
    {"RESIGN", 1, maxHeaderFields, handlePlayerAction},
    {"DRAW", 1, maxHeaderFields, handlePlayerAction},
    {"CLAIM", 1, maxHeaderFields, handlePlayerAction},
    {"DECLARE", 1, maxHeaderFields, handlePlayerAction},
    {"RESYNC", 1, 1, resync},
    {"GRID", 2, 2, handleGrid},
    {"WATCH", 2, maxHeaderFields, handleWatch},
    {"RESULT", 4, maxHeaderFields, forwardResult},
    {"DISPUTE", 2, maxHeaderFields, forwardDispute},
    {"BYE", 1, maxHeaderFields, leave},
};

} // namespace

void handlePeerMessage(LinkHost& host, LinkPeer& peer, std::string_view payload)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    LinkMessage message;
    if (!chargeBucket(peer, now, hostDelayMs(host)) || !parseMessage(payload, message)) {
        peer.closing = 1;
        return;
    }
    peer.lastReceiveTick = now;
    const std::string& verb = message.fields[0];

    if (peer.joined == 0) {
        if (verb == "HELLO") return joinWithHello(host, peer, message);
        if (verb == "RESUME") return joinWithResume(host, peer, message);
        return denyPeer(host, peer, "refused");
    }
    const std::size_t count = message.fields.size();
    for (const JoinedVerb& rule : joinedVerbs) {
        if (rule.verb != verb) continue;
        if (count >= rule.fewestFields && count <= rule.mostFields) return rule.handle(host, peer, message);
        break;
    }
    // Also a second HELLO or RESUME.
    sendFrame(peer, "NOTE unknown");
}
