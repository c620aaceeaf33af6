#include "link/link_host_thread.h"

#include <algorithm>
#include <array>
#include <limits>

#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_feed.h"
#include "link/link_live_games.h"
#include "link/link_mirror.h"
#include "platform/clock.h"
#include "platform/crypto/crypto_basics.h"

namespace {

constexpr int longestWaitMs = 1000;
constexpr int receivesPerPass = 16;
constexpr std::size_t receiveBytes = 16'384;
constexpr std::size_t bufferedCipherLimit = 262'144;
constexpr std::uint64_t joinLimitMs = 15'000;
// A computer that means to join starts its TLS handshake at once; a connection that has said
// nothing at all gets only this long.
constexpr std::uint64_t silentLimitMs = 5'000;
constexpr std::uint64_t silenceLimitMs = 45'000;
constexpr std::uint64_t pingIntervalMs = 5'000;
constexpr std::uint64_t resumeLifetimeMs = 600'000;
constexpr std::size_t maxResumeEntries = 512;
constexpr std::size_t historyLength = 8;
// Passes shorter than this are the host's ordinary pace: only a host held up longer lets input
// wait long enough to matter to a sender's bucket.
constexpr std::uint64_t busyHostMs = 100;
constexpr std::uint64_t pingTokenMask = (std::uint64_t{1} << 62) - 1; // a PONG carries at most 2^62

// Time since an earlier tick; 0 when the clock reads an earlier time.
std::uint64_t since(std::uint64_t now, std::uint64_t tick)
{
    return now > tick ? now - tick : 0;
}

// The queued commands, and the newest published revision into the history. Returns that revision.
std::int32_t takeCommands(LinkHost& host, std::deque<std::string>& commands)
{
    std::lock_guard hold(host.mutex);
    commands.swap(host.commandQueue);
    const std::int32_t revision = host.publishedRevision;
    if (revision >= 0 && (host.history.empty() || host.history.back().revision != revision)) {
        host.history.push_back(PublishedRevision{revision, host.publishedText});
        if (host.history.size() > historyLength) host.history.erase(host.history.begin());
    }
    return revision;
}

// Whatever the socket holds, up to the pass's share; false when the connection ended.
bool receiveInput(LinkPeer& peer)
{
    std::array<char, receiveBytes> buffer;
    for (int i = 0; i < receivesPerPass && peer.tls.cipherIn.size() <= bufferedCipherLimit; ++i) {
        const platform::IoResult got = platform::receiveSome(peer.socket, buffer.data(), buffer.size());
        if (got.status == platform::IoStatus::Done) {
            peer.tls.cipherIn.append(buffer.data(), got.bytes);
            if (got.bytes > 0) peer.heard = 1;
            continue;
        }
        if (got.status != platform::IoStatus::WouldBlock) return false;
        break;
    }
    return true;
}

// Hands every complete frame to the dispatcher while the peer stays open.
void takeFrames(LinkHost& host, LinkPeer& peer)
{
    std::string payload;
    std::size_t offset = 0;
    while (peer.closing == 0 && host.stopRequested.load() == 0) {
        const int taken = takeFrameAt(peer.tls.plainIn, offset, payload);
        if (taken == frameTooLong) peer.closing = 1;
        if (taken != frameTaken) break;
        try {
            handlePeerMessage(host, peer, payload);
        } catch (const std::exception&) {
            // A failure while serving one peer (no random bytes for its token) ends that peer only.
            peer.closing = 1;
        }
    }
    peer.tls.plainIn.erase(0, offset);
}

void checkPeerTimers(LinkPeer& peer, std::uint64_t now)
{
    if (peer.joined == 0 && since(now, peer.connectTick) > (peer.heard != 0 ? joinLimitMs : silentLimitMs))
        peer.closing = 1;
    if (peer.joined != 0 && since(now, peer.lastReceiveTick) > silenceLimitMs) peer.closing = 1;
}

// A PING's token is random, so that it tells nothing of the host's clock and its echo cannot
// be made up in advance; the host keeps the time it was sent. A peer whose token cannot be
// drawn goes without a PING this time.
void sendPings(LinkHost& host, std::uint64_t now)
{
    if (since(now, host.lastPingTick) <= pingIntervalMs) return;
    host.lastPingTick = now;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->joined == 0 || peer->closing != 0) continue;
        std::uint64_t token = 0;
        if (!platform::systemRandom(&token, sizeof token)) continue;
        peer->pingToken = static_cast<std::int64_t>(token & pingTokenMask);
        peer->pingSentMicros = platform::clockMicros(host.clock);
        sendFrame(*peer, "PING " + std::to_string(peer->pingToken));
        flushPeer(*peer);
    }
}

void forgetOldAddresses(LinkHost& host, std::uint64_t now)
{
    std::erase_if(host.addressMap, [now](const auto& entry) { return since(now, entry.second.windowStart) > addressWindowMs; });
}

void forgetExpiredIdentities(LinkHost& host, std::uint64_t now)
{
    std::erase_if(host.resumeMap, [now](ResumeEntry& entry) {
        if (entry.expiry >= now) return false;
        platform::wipeText(entry.token);
        return true;
    });
}

void forgetIdentity(LinkHost& host, std::vector<ResumeEntry>::iterator entry)
{
    platform::wipeText(entry->token);
    host.resumeMap.erase(entry);
}

// Which identities give way in a full table: spectators' first, then scorekeepers'; players'
// never to others.
int resumeRank(std::int32_t role)
{
    if (role == static_cast<std::int32_t>(LinkRole::Spectator)) return 0;
    if (role == static_cast<std::int32_t>(LinkRole::Scorekeeper)) return 1;
    return 2;
}

// Room for the leaver's identity in a full table: the oldest of the lowest rank goes when it
// ranks below the leaver, or alike and is no player's. False: the leaver is not kept.
bool makeResumeRoom(LinkHost& host, const LinkPeer& leaver)
{
    if (host.resumeMap.size() < maxResumeEntries) return true;
    const auto victim = std::min_element(host.resumeMap.begin(), host.resumeMap.end(),
                                         [](const ResumeEntry& x, const ResumeEntry& y) {
                                             const int rx = resumeRank(x.role);
                                             const int ry = resumeRank(y.role);
                                             return rx != ry ? rx < ry : x.expiry < y.expiry;
                                         });
    const int rank = resumeRank(leaver.role);
    const int victimRank = resumeRank(victim->role);
    if (victimRank > rank || (victimRank == rank && rank == resumeRank(static_cast<std::int32_t>(LinkRole::Player))))
        return false;
    forgetIdentity(host, victim);
    return true;
}

// A joined peer that leaves keeps its identity for a while, so that it can resume. A newer
// identity from an address replaces its older ones in the same role: one computer coming and
// going fills nothing.
void rememberIdentity(LinkHost& host, const LinkPeer& peer, std::uint64_t now)
{
    if (peer.resumeToken.empty()) return;
    std::erase_if(host.resumeMap, [&peer](ResumeEntry& entry) {
        if (entry.address != peer.address || entry.role != peer.role) return false;
        platform::wipeText(entry.token);
        return true;
    });
    if (!makeResumeRoom(host, peer)) return;
    host.resumeMap.push_back(ResumeEntry{toHex(peer.resumeToken), peer.peerId, peer.role, peer.assignedPlayer,
                                         peer.watchedGame, peer.name, now + resumeLifetimeMs, peer.address});
}

void removeClosingPeers(LinkHost& host, std::uint64_t now)
{
    bool removed = false;
    for (auto it = host.peers.begin(); it != host.peers.end();) {
        LinkPeer& peer = **it;
        if (peer.closing == 0) {
            ++it;
            continue;
        }
        if (peer.joined != 0) {
            postLinkEvent(LinkEvent{LinkEventKind::PeerLeft, peer.peerId, 0, 0, {}});
            rememberIdentity(host, peer, now);
        }
        platform::wipeText(peer.resumeToken);
        closeTlsChannel(peer.tls);
        platform::closeSocket(peer.socket);
        it = host.peers.erase(it);
        removed = true;
    }
    if (removed) publishPeerList(host);
}

} // namespace

int hostWaitMs(const LinkHost& host, std::uint64_t now)
{
    std::int64_t wait = longestWaitMs;
    for (const auto& [id, game] : host.liveGames) {
        if (game.result != GameResult::Running || game.clocksOn == 0 || game.moves.empty()) continue;
        // A move waiting for its position arrived in time: no flag falls meanwhile.
        if (host.pendingGames.count(id) != 0) continue;
        const std::size_t side = game.position.sideToMove == 1 ? 1 : 0;
        const std::int64_t elapsed = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(game.turnStartTick);
        const std::int64_t left = game.clockMs[side] + game.byoyomiMs - elapsed;
        wait = std::min(wait, left < 1 ? std::int64_t{1} : left + 1);
    }
    return static_cast<int>(wait);
}

void servePeerInput(LinkHost& host, LinkPeer& peer, bool hasInput)
{
    bool ended = false;
    if (hasInput && peer.closing == 0) ended = !receiveInput(peer);
    TlsChannel& tls = peer.tls;
    // Decrypting pauses while plaintext waits; taking the frames lets it go on, so the input
    // already read is used up within this pass.
    while (peer.closing == 0 && !tls.cipherIn.empty()) {
        const std::size_t waiting = tls.cipherIn.size();
        if (tls.established == 0) {
            tlsHandshakeStep(tls);
            if (tls.established != 0) tlsDecrypt(tls);
        } else {
            tlsDecrypt(tls);
        }
        if (tls.failed != 0) peer.closing = 1;
        takeFrames(host, peer);
        if (tls.cipherIn.size() == waiting) break;
    }
    // Frames that arrived before the peer closed its end are still served.
    if (ended) peer.closing = 1;
}

std::uint64_t hostDelayMs(const LinkHost& host)
{
    if (!host.passRunning) return 0;
    const std::uint64_t delay = since(platform::monotonicMillis(), host.passStartMs) + host.previousPassMs;
    return delay >= busyHostMs ? delay : 0;
}

void runHostPass(LinkHost& host, const std::vector<std::uint8_t>& readable)
{
    host.previousPassMs = since(host.passEndMs, host.passStartMs);
    host.passStartMs = platform::monotonicMillis();
    host.passRunning = true;
    std::deque<std::string> commands;
    const std::int32_t publishedRevision = takeCommands(host, commands);
    for (const std::string& line : commands) runHostCommand(host, line);
    applyRulesAnswers(host);
    acceptPeers(host);

    // Peers accepted just now were not in the wait and are read from the next pass on.
    for (std::size_t i = 0; i < host.peers.size(); ++i) {
        LinkPeer& peer = *host.peers[i];
        if (i < readable.size()) servePeerInput(host, peer, readable[i] != 0);
        checkPeerTimers(peer, platform::clockMillis(host.clock));
        if (peer.joined != 0 && peer.closing == 0) {
            if (!peer.pageText.empty()) sendTourPages(host, peer);
            serveDueResync(host, peer);
            if (publishedRevision >= 0 && publishedRevision != peer.tourRevision) syncTourney(host, peer);
        }
        flushPeer(peer);
    }

    const std::uint64_t now = platform::clockMillis(host.clock);
    sendPings(host, now);
    forgetOldAddresses(host, now);
    checkFlagFalls(host);
    sendLiveFeed(host);
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->joined != 0 && peer->closing == 0) flushPeer(*peer);
    }
    forgetExpiredIdentities(host, now);
    removeClosingPeers(host, now);
    host.passEndMs = platform::monotonicMillis();
    host.passRunning = false;
}

void hostNetworkLoop(LinkHost& host)
{
    try {
        std::vector<platform::SocketWait> waits;
        std::vector<std::uint8_t> readable;
        while (host.stopRequested.load() == 0) {
            const int waitMs = hostWaitMs(host, platform::clockMillis(host.clock));
            waits.assign(1, platform::SocketWait{host.listenSocket});
            for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
                platform::SocketWait wait{peer->socket};
                // Output held back by a full socket goes on as soon as it has room.
                wait.wantWrite = !peer->tls.cipherOut.empty();
                waits.push_back(wait);
            }
            platform::waitForSockets(waits, &host.commandEvent, waitMs);
            if (host.stopRequested.load() != 0) break;
            readable.resize(waits.size() - 1);
            for (std::size_t i = 1; i < waits.size(); ++i) readable[i - 1] = waits[i].readable || waits[i].broken;
            runHostPass(host, readable);
        }
    } catch (...) {
        host.threadFailure = std::current_exception();
        host.stopRequested = 1;
    }
}
