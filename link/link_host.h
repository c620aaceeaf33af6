// The Link host: one instance, started and stopped by the organiser's Link screen, with one
// network thread that accepts TLS connections, admits computers as players, spectators or
// scorekeepers, runs their games and keeps them current. The UI thread reaches the network
// thread only through the command queue; the network thread reaches the UI only through
// LinkEvents and the published peer list.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/engine_process.h"
#include "link/host_certificate.h"
#include "link/invitation_secrets.h"
#include "link/link_framing.h"
#include "link/link_live_game.h"
#include "link/link_rules_worker.h"
#include "link/link_types.h"
#include "link/tls_channel.h"
#include "platform/monotonic_clock.h"
#include "platform/net/socket_wait.h"
#include "platform/net/sockets.h"
#include "tournament/tourney_model.h"

// One connected computer; created when its connection is accepted, owned by the host's peers.
struct LinkPeer {
    std::uint8_t gridFollower = 0; // receives BOARD lines
    platform::SocketHandle socket = platform::invalidSocket;
    TlsChannel tls;                // server side, on the host's credentials
    std::int32_t peerId = 0;
    std::int32_t role = -1;        // a LinkRole once joined
    std::int32_t assignedPlayer = -1; // tournament player this computer plays for
    std::int32_t watchedGame = -1;
    std::uint8_t joined = 0;       // HELLO or RESUME succeeded
    std::uint8_t closing = 0;      // removed at the end of this pass of the loop
    std::string resumeToken;       // 16 bytes, empty until joined
    std::string address;           // numeric address of the remote end
    std::u16string name;           // at most 24 UTF-16 units
    std::uint64_t connectTick = 0; // ms
    std::uint64_t lastReceiveTick = 0;
    std::int64_t pingToken = -1;   // random token of the last PING sent; -1 before the first
    std::int64_t pingSentMicros = 0; // when it was sent
    std::int32_t rttMs = -1;
    double tokens = 0;             // message bucket
    std::uint64_t lastMessageTick = 0;
    std::int32_t tourRevision = -1; // tournament revision the peer holds
    std::string pageText;           // a paged tournament transfer in progress
    std::size_t pageOffset = 0;
    std::int32_t pageRevision = -1;
    std::int32_t pageCount = 0;
    std::int32_t pagePolicy = 0;
    std::uint64_t lastSyncTick = 0;
    std::uint64_t lastResyncTick = 0;
    std::uint8_t resyncPending = 0; // a RESYNC asked for too soon, served when its window opens
    std::uint8_t heard = 0;         // a byte of any kind has come from it
};

// The identity of a peer that left, kept so that it can come back with RESUME.
struct ResumeEntry {
    std::string token;             // its resume token as 32 lower-case hex digits
    std::int32_t peerId = 0;
    std::int32_t role = 0;
    std::int32_t assignedPlayer = -1;
    std::int32_t watchedGame = -1;
    std::u16string name;
    std::uint64_t expiry = 0;      // ms
    std::string address;           // where it was connected from when it left
};

// Refusals counted against one remote address within a window.
struct AddressRecord {
    std::int32_t refusals = 0;
    std::uint64_t windowStart = 0; // ms
};

// A joined computer as the Link tab shows it.
struct PeerInfo {
    std::int32_t peerId = 0;
    LinkRole role = LinkRole::Player;
    std::int32_t assignedPlayer = -1;
    std::int32_t rttMs = -1;
    std::u16string name;
    std::u16string tlsVersion; // "TLS 1.3", "TLS 1.2" or "?"
};

// Why the last start failed. The network library needs no start on this platform, so
// NetworkLibrary is never reported here.
enum class HostFailure : std::int32_t { None = 0, NetworkLibrary = 1, Certificate = 2, Listen = 3 };

// A game change waiting for the rules service: a new game, or a move whose position is not yet
// known. The game in liveGames stays as it was until the answer; actions on it wait here.
struct PendingGame {
    std::uint64_t serial = 0;        // of the rules job whose answer completes it
    LiveGame game;                   // the game as it is once its position is known
    bool newGame = false;
    std::int32_t moverPeer = -1;     // a move's sender, told when the move fails
    std::array<std::int64_t, 3> times{}; // a new game's base, increment and byoyomi (s), for MATCH
    std::deque<std::pair<std::int32_t, LinkMessage>> held; // peer id and action, in arrival order
};

struct PublishedRevision {
    std::int32_t revision = -1;
    std::string text;
};

struct LinkHost {
    std::thread thread;                 // runs hostNetworkLoop
    std::mutex mutex;                   // guards commandQueue, publishedText, publishedRevision, peerList
    // Set when a command is queued and at stop. The sockets themselves are watched by one poll
    // together with this event, which stands for the shared socket event.
    platform::WakeEvent commandEvent;
    std::atomic<std::uint8_t> stopRequested{0};
    std::atomic<std::uint8_t> running{0};
    platform::SocketHandle listenSocket = platform::invalidSocket;
    std::atomic<std::int32_t> port{0};  // 0 while not listening
    HostCertificate certificate;
    TlsCredentials credentials;
    std::uint8_t credentialsValid = 0;
    InvitationSecrets secrets;          // one per role, with their expiry, under codesLock
    std::atomic<std::uint8_t> allowAnyAddress{0}; // "Allow trusted VPN addresses"; next accept
    std::atomic<std::int32_t> failure{0};         // HostFailure of the last start
    std::vector<std::unique_ptr<LinkPeer>> peers; // in accept order
    std::vector<ResumeEntry> resumeMap;           // searched by a full constant-time scan
    std::int32_t nextPeerId = 1;        // never reset while the program runs
    std::map<std::string, AddressRecord> addressMap;
    std::vector<PublishedRevision> history; // the last distinct published revisions, oldest first
    std::map<std::int32_t, std::string> deltaCache;
    std::int32_t deltaCacheRevision = -1;
    std::string publishedText;          // the public tournament text last published
    std::int32_t publishedRevision = -1;
    std::deque<std::string> commandQueue;
    std::vector<PeerInfo> peerList;     // the joined peers as last published
    std::map<std::int32_t, LiveGame> liveGames;
    EngineContext engine;               // the host's own rules queries; the rules worker's while it runs
    RulesWorker rules;
    std::map<std::int32_t, PendingGame> pendingGames; // by game id
    std::uint64_t nextRulesSerial = 1;
    LivePolicy livePolicy = LivePolicy::Nobody;
    std::atomic<std::uint8_t> localOnly{1}; // listen on 127.0.0.1 only; takes effect at the next start
    std::set<std::int32_t> changedGames;
    std::uint64_t lastLiveFeedTick = 0;
    std::uint64_t lastPingTick = 0;
    // The pass of the loop under way and the one before it, in ms of real time whatever clock the
    // timers read: input that waited unread while the host was busy is not charged to its sender
    // as a burst.
    std::uint64_t passStartMs = 0;
    std::uint64_t passEndMs = 0;
    std::uint64_t previousPassMs = 0;
    bool passRunning = false;

    // The time every timer reads; tests make it manual.
    platform::MonotonicClock clock;
    // The first of the ten ports tried; tests move the range away from ports the machine uses.
    std::int32_t firstPort = firstLinkPort;
    // An exception that escaped the network thread, rethrown by stopHost on the UI thread.
    std::exception_ptr threadFailure;
};

extern LinkHost linkHost;

// UI thread. True when the host runs (also when it already did); on false, failure says why
// and nothing is left open.
bool startHost(LinkHost& host);
// UI thread. Stops the network thread, closes everything and empties the command queue, the
// published text and the peer list. Nothing when not running.
void stopHost(LinkHost& host);
// UI thread. Appends a command line when fewer than 4096 wait (a line beyond is dropped) and
// wakes the network thread in any case.
void queueHostCommand(LinkHost& host, std::string line);
// A copy of the published peer list.
std::vector<PeerInfo> connectedPeers(LinkHost& host);
bool isLinkHosting(const LinkHost& host);
