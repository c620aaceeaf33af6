// The attacks on the host, as scripted computers on loopback addresses of their own.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "link/link_invitation.h"
#include "platform/tls_testing/tls_test_peers.h"
#include "tests/support/link_load.h"
#include "tools/link-attack/link_attack.h"

const std::vector<HostAttack> hostAttacks = {
    {"one-address", "the spectators' code from one address, 152 joins at once and again", 100},
    {"many-addresses", "the spectators' code from 152 addresses, joined and held", 100},
    {"silent", "20 addresses x 8 TCP connections that say nothing, made again when closed", 100},
    {"address-table", "plain TCP connects from 1,100 addresses in turn, 400 a second", 100},
    {"spectator-churn", "spectators join and leave from ever new addresses, 300 a second", 100},
    {"scorekeepers", "20 scorekeepers, each 95 results a second over 40 games; the UI takes no events", 0},
    {"long-text", "the organiser publishes a text of 4,000,001 bytes; 5 spectators join a second", 100},
    {"cbc-and-clock", "a TLS 1.2 client offering only CBC suites with SHA-1, 20 a second; PING tokens read", 100},
    {"look-alikes", "four computers joined under look-alikes of the players' names", 100},
};

namespace {

constexpr int answerMs = 2000;

// Loopback addresses of a block of the attack's own.
std::string attackAddress(int block, std::size_t index)
{
    return "127." + std::to_string(block) + "." + std::to_string(index / 250 % 250) + "." + std::to_string(1 + index % 250);
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The first message from the host within the time, or empty.
std::string firstAnswer(TestPeer& peer)
{
    const std::uint64_t deadline = platform::monotonicMillis() + answerMs;
    std::string answer;
    for (;;) {
        readArrivedMessages(peer, [&answer](const std::string& payload) {
            if (answer.empty()) answer = payload;
        });
        if (!answer.empty() || peer.ended || peer.tls.failed || platform::monotonicMillis() >= deadline) break;
        waitForPeer(peer, false, 50);
    }
    return answer;
}

// Joined computers of the attack, kept alive (their PINGs answered) until the host lets them go.
struct Swarm {
    std::vector<std::unique_ptr<TestPeer>> peers;
    std::size_t joins = 0;
    std::size_t refusals = 0;
    std::size_t lost = 0; // joined ones the host closed

    // True when the host welcomed it; then it is kept.
    bool join(HostProcess& host, const TlsCredentials& credentials, const std::string& from, LinkRole role,
              const std::string& alias)
    {
        auto peer = std::make_unique<TestPeer>();
        const bool welcomed = connectPeer(*peer, "127.0.0.1", host.port, from) &&
                              handshakePeer(*peer, credentials, host.pin) &&
                              sendPayload(*peer, "HELLO 1 " + host.codes[static_cast<int>(role)] + "\n" + alias) &&
                              firstAnswer(*peer).starts_with("WELCOME ");
        if (!welcomed) {
            ++refusals;
            return false;
        }
        ++joins;
        peers.push_back(std::move(peer));
        return true;
    }

    void keepAlive()
    {
        for (auto it = peers.begin(); it != peers.end();) {
            readArrivedMessages(**it, [](const std::string&) {});
            if ((*it)->ended || (*it)->tls.failed) {
                ++lost;
                it = peers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

std::string swarmFigures(const Swarm& swarm)
{
    return "joined " + std::to_string(swarm.joins) + ", refused " + std::to_string(swarm.refusals) + ", closed by the host " +
           std::to_string(swarm.lost) + ", still joined " + std::to_string(swarm.peers.size());
}

// Joins until count are joined, and keeps them; tries again as they are lost.
std::string holdJoined(HostProcess& host, const std::atomic<bool>& stop, std::size_t count, bool oneAddress)
{
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    Swarm swarm;
    std::size_t next = 0;
    while (!stop) {
        while (!stop && swarm.peers.size() < count) {
            const std::string from = oneAddress ? "127.9.0.1" : attackAddress(9, next++ % count);
            if (!swarm.join(host, credentials, from, LinkRole::Spectator, "s")) break;
        }
        swarm.keepAlive();
        pause(20);
    }
    swarm.peers.clear();
    freeTlsCredentials(credentials);
    return swarmFigures(swarm);
}

// Connections that never send a byte, made again as the host closes them.
std::string holdSilent(HostProcess& host, const std::atomic<bool>& stop)
{
    constexpr std::size_t addresses = 20;
    constexpr std::size_t perAddress = 8;
    std::vector<TestPeer> silent(addresses * perAddress);
    std::size_t made = 0;
    std::size_t closed = 0;
    while (!stop) {
        for (std::size_t i = 0; i < silent.size() && !stop; ++i) {
            TestPeer& peer = silent[i];
            if (peer.socket != platform::invalidSocket) {
                pumpPeer(peer);
                if (!peer.ended) continue;
                ++closed;
                peer = TestPeer{};
            }
            if (connectPeer(peer, "127.0.0.1", host.port, attackAddress(13, i / perAddress))) ++made;
        }
        pause(20);
    }
    return "connections made " + std::to_string(made) + ", closed by the host " + std::to_string(closed);
}

std::string passThrough(HostProcess& host, const std::atomic<bool>& stop)
{
    constexpr std::size_t addresses = 1100;
    constexpr int batch = 8; // 8 every 20 ms: 400 a second
    std::size_t made = 0;
    std::size_t next = 0;
    while (!stop) {
        for (int i = 0; i < batch; ++i) {
            TestPeer peer;
            if (connectPeer(peer, "127.0.0.1", host.port, attackAddress(14, next++ % addresses))) ++made;
        }
        pause(20);
    }
    return "connections made " + std::to_string(made);
}

std::string churn(HostProcess& host, const std::atomic<bool>& stop)
{
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    Swarm swarm;
    std::size_t next = 0;
    const std::uint64_t start = platform::monotonicMillis();
    while (!stop) {
        // 300 a second at the most.
        const std::uint64_t due = start + next * 1000 / 300;
        if (platform::monotonicMillis() < due) {
            pause(1);
            continue;
        }
        if (swarm.join(host, credentials, attackAddress(15, next), LinkRole::Spectator, "c")) swarm.peers.clear();
        ++next;
    }
    freeTlsCredentials(credentials);
    return "join-and-leave cycles " + std::to_string(swarm.joins) + ", refused " + std::to_string(swarm.refusals);
}

std::string scorekeepers(HostProcess& host, const std::atomic<bool>& stop)
{
    constexpr std::size_t count = 20;
    constexpr std::uint64_t everyMicros = 1'000'000 / 95;
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    Swarm swarm;
    std::size_t sent = 0;
    for (std::size_t i = 0; i < count; ++i) swarm.join(host, credentials, attackAddress(16, i), LinkRole::Scorekeeper, "k");
    const std::int64_t start = platform::monotonicMicros();
    std::size_t round = 0;
    while (!stop && !swarm.peers.empty()) {
        const std::int64_t due = start + static_cast<std::int64_t>(round * everyMicros);
        if (platform::monotonicMicros() < due) {
            swarm.keepAlive();
            pause(1);
            continue;
        }
        for (const std::unique_ptr<TestPeer>& peer : swarm.peers) {
            tlsEncrypt(peer->tls, framePayload("RESULT " + std::to_string(round % 40) + " 0 1"));
            ++sent;
        }
        ++round;
        swarm.keepAlive();
    }
    freeTlsCredentials(credentials);
    return "results sent " + std::to_string(sent) + "; scorekeepers " + swarmFigures(swarm);
}

std::string readLongText(HostProcess& host, const std::atomic<bool>& stop)
{
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    std::size_t joins = 0;
    std::size_t pageBytes = 0;
    for (std::size_t next = 0; !stop; ++next) {
        TestPeer peer;
        if (connectPeer(peer, "127.0.0.1", host.port, attackAddress(17, next)) &&
            handshakePeer(peer, credentials, host.pin) &&
            sendPayload(peer, "HELLO 1 " + host.codes[1] + "\nreader") && firstAnswer(peer).starts_with("WELCOME ")) {
            ++joins;
            // What the host sends within 200 ms.
            const std::uint64_t end = platform::monotonicMillis() + 200;
            while (platform::monotonicMillis() < end) {
                waitForPeer(peer, false, 20);
                readArrivedMessages(peer, [&pageBytes](const std::string& payload) {
                    if (payload.starts_with("TOURP ")) pageBytes += payload.size();
                });
            }
        }
    }
    freeTlsCredentials(credentials);
    return "joins " + std::to_string(joins) + ", TOURP bytes received per join " +
           std::to_string(joins > 0 ? pageBytes / joins : 0);
}

// A TLS 1.2 handshake offering only the suites given; true when it completed.
bool foreignHandshake(std::uint16_t port, const std::string& from, const char* ciphers)
{
    platform::TlsConfigPtr config = platform::makeTestPeerConfig(false, nullptr, platform::TlsTestVersion::Tls12);
    if (!config || !platform::setTestPeerCiphers(*config, ciphers)) return false;
    platform::TlsSessionPtr session = platform::openTlsSession(*config, false);
    TestPeer peer;
    if (!session || !connectPeer(peer, "127.0.0.1", port, from)) return false;
    const std::uint64_t deadline = platform::monotonicMillis() + answerMs;
    while (platform::monotonicMillis() < deadline) {
        const platform::TlsStep step = platform::tlsHandshake(*session);
        platform::tlsTakeOutput(*session, peer.tls.cipherOut);
        pumpPeer(peer);
        if (step == platform::TlsStep::Done) return true;
        if (step == platform::TlsStep::Failed || peer.ended) return false;
        if (!peer.tls.cipherIn.empty()) {
            platform::tlsPutInput(*session, peer.tls.cipherIn);
            peer.tls.cipherIn.clear();
            continue;
        }
        waitForPeer(peer, false, 50);
    }
    return false;
}

std::string cbcAndClock(HostProcess& host, const std::atomic<bool>& stop)
{
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    Swarm watcher;
    watcher.join(host, credentials, "127.18.0.1", LinkRole::Spectator, "w");
    std::vector<std::int64_t> tokens;
    std::size_t tried = 0;
    std::size_t completed = 0;
    while (!stop) {
        ++tried;
        if (foreignHandshake(host.port, attackAddress(18, 1 + tried % 200), "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA")) ++completed;
        for (const std::unique_ptr<TestPeer>& peer : watcher.peers) {
            pumpPeer(*peer);
            tlsDecrypt(peer->tls);
            std::string payload;
            while (takeFrame(peer->tls.plainIn, payload) == frameTaken) {
                if (!payload.starts_with("PING ")) continue;
                tokens.push_back(numberField(payload, 1));
                tlsEncrypt(peer->tls, framePayload("PONG " + messageField(payload, 1)));
            }
        }
        pause(50);
    }
    // Tokens that rise by about the PING interval, in microseconds, are the host's clock.
    std::size_t clockLike = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::int64_t step = tokens[i] - tokens[i - 1];
        clockLike += step > 4'900'000 && step < 5'500'000 ? 1 : 0;
    }
    freeTlsCredentials(credentials);
    return "CBC-only handshakes completed " + std::to_string(completed) + " of " + std::to_string(tried) +
           "; PING tokens " + std::to_string(tokens.size()) + ", of which " + std::to_string(clockLike) +
           " rose by the PING interval in us";
}

std::string lookAlikes(HostProcess& host, const std::atomic<bool>& stop)
{
    TlsCredentials credentials;
    acquireTlsCredentials(nullptr, false, credentials);
    // Cyrillic a, a zero-width space, a dotless i, a word joiner.
    const char* names[] = {"P\xD0\xB0t", "Pat\xE2\x80\x8B", "Qu\xC4\xB1nn", "Quinn\xE2\x81\xA0"};
    Swarm swarm;
    for (std::size_t i = 0; i < 4; ++i) swarm.join(host, credentials, attackAddress(19, i), LinkRole::Player, names[i]);
    while (!stop) {
        swarm.keepAlive();
        pause(20);
    }
    freeTlsCredentials(credentials);
    return swarmFigures(swarm);
}

} // namespace

std::string runHostAttack(const std::string& name, HostProcess& host, const std::atomic<bool>& stop)
{
    if (name == "one-address") return holdJoined(host, stop, 152, true);
    if (name == "many-addresses") return holdJoined(host, stop, 152, false);
    if (name == "silent") return holdSilent(host, stop);
    if (name == "address-table") return passThrough(host, stop);
    if (name == "spectator-churn") return churn(host, stop);
    if (name == "scorekeepers") return scorekeepers(host, stop);
    if (name == "long-text") return readLongText(host, stop);
    if (name == "cbc-and-clock") return cbcAndClock(host, stop);
    if (name == "look-alikes") return lookAlikes(host, stop);
    return "unknown attack";
}
