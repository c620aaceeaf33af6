// Many scripted peers on one Link host at once, driven by one thread: they join (each from a
// loopback address of its own), then send PINGs at a steady pace and time the PONGs, answering
// the host's own PINGs as a real client does. Serves the load test and the link-load tool.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/link_framing.h"
#include "link/link_types.h"
#include "platform/clock.h"
#include "platform/net/socket_wait.h"
#include "tests/support/link_peers.h"

struct LoadSettings {
    std::uint16_t port = 0;
    std::string pin;                   // the host certificate's fingerprint prefix
    std::array<std::string, 3> codes;  // invitation codes by LinkRole; peers take the roles in turn
    std::size_t peers = 0;
    std::size_t pingsPerPeer = 0;      // 0: ping until seconds have passed
    std::uint64_t seconds = 0;
    std::uint64_t pingIntervalMs = 25; // each peer's pace, within the host's 100 a second
    bool slowReader = false;           // the first joined peer sends but never reads
};

struct LoadPeer {
    TestPeer peer;
    std::string greeting; // the host's answer to HELLO
    bool joined = false;
    std::size_t sent = 0;     // PINGs of its own
    std::size_t answered = 0; // PONGs to them
    std::uint64_t nextPingMs = 0;
};

struct LoadRun {
    std::vector<LoadPeer> peers;
    std::size_t joined = 0;
    std::size_t refused = 0;
    std::vector<std::int64_t> roundTripsMicros;
};

// count peers that all join with the one code.
inline LoadSettings sameCodeSettings(std::uint16_t port, const std::string& pin, const std::string& code,
                                     std::size_t count)
{
    LoadSettings settings;
    settings.port = port;
    settings.pin = pin;
    settings.codes = {code, code, code};
    settings.peers = count;
    return settings;
}

// Connects, handshakes and greets every peer in turn; joined and refused count the answers.
inline void joinLoadPeers(LoadRun& run, const LoadSettings& settings, const TlsCredentials& credentials)
{
    run.peers.resize(settings.peers);
    for (std::size_t i = 0; i < settings.peers; ++i) {
        LoadPeer& load = run.peers[i];
        const std::string& code = settings.codes[i % settings.codes.size()];
        if (connectPeer(load.peer, "127.0.0.1", settings.port, peerSourceAddress(i)) &&
            handshakePeer(load.peer, credentials, settings.pin) &&
            sendPayload(load.peer, "HELLO 1 " + code + "\nload " + std::to_string(i)))
            load.greeting = nextReply(load.peer).value_or("");
        load.joined = load.greeting.starts_with("WELCOME ");
        if (load.joined) {
            ++run.joined;
        } else {
            ++run.refused;
        }
    }
}

// Sends what the peer has and hands every message that has arrived to take, answering the host's
// PINGs itself. The answers go out without reading again, so nothing received is left
// undecrypted until the socket next wakes the poll.
template <typename Take>
void readArrivedMessages(TestPeer& peer, Take take)
{
    pumpPeer(peer);
    tlsDecrypt(peer.tls);
    std::string payload;
    while (takeFrame(peer.tls.plainIn, payload) == frameTaken) {
        if (payload.starts_with("PING ")) {
            tlsEncrypt(peer.tls, framePayload("PONG " + messageField(payload, 1)));
        } else {
            take(payload);
        }
    }
    sendWithoutReading(peer);
}

// PONGs to the peer's own PINGs are timed.
inline void readLoadPeer(LoadRun& run, LoadPeer& load)
{
    readArrivedMessages(load.peer, [&](const std::string& payload) {
        if (!payload.starts_with("PONG ")) return;
        ++load.answered;
        run.roundTripsMicros.push_back(platform::monotonicMicros() - numberField(payload, 1));
    });
}

inline bool pingsDone(const LoadPeer& load, const LoadSettings& settings, std::uint64_t endMs, std::uint64_t now)
{
    return settings.pingsPerPeer > 0 ? load.sent >= settings.pingsPerPeer : now >= endMs;
}

// Every joined peer pings at its pace, the first ones spread over one interval; then the run
// waits for the last answers. True when every peer that reads got an answer to every PING.
inline bool pingLoadPeers(LoadRun& run, const LoadSettings& settings)
{
    const std::uint64_t start = platform::monotonicMillis();
    const std::uint64_t endMs = start + settings.seconds * 1000;
    std::vector<LoadPeer*> active;
    for (LoadPeer& load : run.peers) {
        if (!load.joined) continue;
        load.nextPingMs = start + settings.pingIntervalMs * active.size() / std::max<std::size_t>(1, run.joined);
        active.push_back(&load);
    }
    const LoadPeer* slow = settings.slowReader && !active.empty() ? active.front() : nullptr;
    std::vector<platform::SocketWait> waits;
    std::uint64_t lastProgress = start;
    for (;;) {
        const std::uint64_t now = platform::monotonicMillis();
        bool sending = false;
        bool waiting = false;
        std::uint64_t nextDue = now + 1000;
        for (LoadPeer* load : active) {
            if (load->peer.ended) continue;
            if (!pingsDone(*load, settings, endMs, now)) {
                sending = true;
                if (load->nextPingMs <= now) {
                    tlsEncrypt(load->peer.tls,
                               framePayload("PING " + std::to_string(platform::monotonicMicros())));
                    ++load->sent;
                    load->nextPingMs += settings.pingIntervalMs;
                    if (load == slow) {
                        sendWithoutReading(load->peer);
                    } else {
                        readLoadPeer(run, *load);
                    }
                }
                nextDue = std::min(nextDue, load->nextPingMs);
            }
            if (load != slow && load->answered < load->sent) waiting = true;
        }
        if (!sending && !waiting) break;
        // Answers still owed after the patience limit mean a lost PING.
        if (!sending && now > lastProgress + peerPatienceMs) break;
        waits.clear();
        for (LoadPeer* load : active) {
            if (load == slow || load->peer.ended) continue;
            platform::SocketWait wait{load->peer.socket};
            wait.wantWrite = !load->peer.tls.cipherOut.empty();
            waits.push_back(wait);
        }
        const int timeout = static_cast<int>(std::min<std::uint64_t>(nextDue > now ? nextDue - now : 0, 1000));
        platform::waitForSockets(waits, nullptr, sending ? timeout : 1000);
        std::size_t w = 0;
        for (LoadPeer* load : active) {
            if (load == slow || load->peer.ended) continue;
            const platform::SocketWait& wait = waits[w++];
            if (!wait.readable && !wait.writable && !wait.broken) continue;
            const std::size_t before = load->answered;
            readLoadPeer(run, *load);
            if (load->answered != before) lastProgress = platform::monotonicMillis();
        }
    }
    return std::all_of(active.begin(), active.end(), [slow](const LoadPeer* load) {
        return load == slow || (!load->peer.ended && load->answered == load->sent);
    });
}

// The round-trip time below which the given share (0..1) of the measured ones lie, in µs.
inline std::int64_t roundTripQuantile(std::vector<std::int64_t> micros, double share)
{
    if (micros.empty()) return -1;
    std::sort(micros.begin(), micros.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(micros.size() - 1) + 0.5);
    return micros[std::min(index, micros.size() - 1)];
}
