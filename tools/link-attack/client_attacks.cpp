// The attacks on a joining computer, by a host of the attacker's own, and on discovery, by
// datagrams on the discovery port. The joining computer runs in a process of its own, so that
// its memory is its own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "core/text_util.h"
#include "link/host_certificate.h"
#include "link/lan_discovery.h"
#include "link/link_client.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_invitation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/net/datagrams.h"
#include "tests/support/link_peers.h"
#include "tools/link-attack/link_attack.h"

namespace {

constexpr int answerPatienceMs = 20'000;
constexpr std::size_t floodAheadBytes = 1 << 20; // what the host keeps ready to send

// A host of the attacker's own: a certificate of its own and a listener on loopback.
struct HostileHost {
    HostCertificate certificate;
    TlsCredentials credentials;
    platform::SocketHandle listener = platform::invalidSocket;
    std::uint16_t port = 0;

    ~HostileHost()
    {
        platform::closeSocket(listener);
        freeTlsCredentials(credentials);
        freeHostCertificate(certificate);
    }
};

bool openHostile(HostileHost& host)
{
    if (!createHostCertificate(host.certificate) || !acquireTlsCredentials(&host.certificate, true, host.credentials))
        return false;
    host.listener = platform::openTcpSocket(platform::AddressFamily::IPv4);
    if (!platform::bindAndListen(host.listener, platform::loopbackAddress(platform::AddressFamily::IPv4, 0), 4)) return false;
    host.port = platform::boundAddress(host.listener).port;
    return true;
}

// Its invitation: its own certificate's pin and any secret.
std::string invitationFor(const HostileHost& host)
{
    const std::string code = base32Encode(host.certificate.fingerprint.substr(0, fingerprintPrefixBytes) + std::string(16, 'Z'));
    return "tovrin://127.0.0.1:" + std::to_string(host.port) + "/" + groupByFive(code);
}

// A client that connected: through TLS, its greeting read and welcomed; false when it failed.
bool welcome(HostileHost& host, TestPeer& peer)
{
    platform::SocketWait wait{host.listener};
    platform::waitForSockets({&wait, 1}, nullptr, 100);
    platform::SocketAddress from;
    peer = TestPeer{};
    peer.socket = platform::acceptConnection(host.listener, from);
    if (peer.socket == platform::invalidSocket) return false;
    peer.tls.credentials = &host.credentials;
    peer.tls.isServer = 1;
    return driveHandshake(peer) && nextPayload(peer).has_value() &&
           sendPayload(peer, "WELCOME 0 7 " + std::string(32, 'a'));
}

// The joining computer's report: its state, its status, its memory now and at most.
std::string askClient(platform::ChildProcess& child)
{
    platform::writeLineToChild(child, "report");
    std::string output;
    const std::uint64_t deadline = platform::monotonicMillis() + answerPatienceMs;
    while (output.find('\n') == std::string::npos && platform::monotonicMillis() < deadline) {
        if (platform::readFromChild(child, output, 1000) == platform::ChildOutput::Closed) break;
    }
    return output.substr(0, output.find('\n'));
}

// A host that welcomes the client and then sends the frame again and again without reading.
std::string flood(const std::string& frame, std::int64_t drainMs, std::uint64_t seconds, const std::string& self)
{
    HostileHost host;
    if (!openHostile(host)) return "no hostile host";
    platform::ChildProcess child;
    platform::startChild(child, self, {"client", invitationFor(host), "--drain", std::to_string(drainMs)});
    TestPeer peer;
    std::size_t connections = 0;
    std::size_t frames = 0;
    const std::string framed = framePayload(frame);
    const std::uint64_t end = platform::monotonicMillis() + seconds * 1000;
    while (platform::monotonicMillis() < end) {
        if (peer.socket == platform::invalidSocket || peer.ended) {
            if (welcome(host, peer)) ++connections;
            continue;
        }
        while (peer.tls.cipherOut.size() < floodAheadBytes) {
            tlsEncrypt(peer.tls, framed);
            ++frames;
        }
        sendWithoutReading(peer);
        waitForPeer(peer, true, 20);
        // A new connection of the client ends the old one.
        platform::SocketWait wait{host.listener};
        platform::waitForSockets({&wait, 1}, nullptr, 0);
        if (wait.readable) peer.ended = true;
    }
    const std::string report = askClient(child);
    platform::stopChild(child);
    return "client " + report + "; connections " + std::to_string(connections) + ", frames sent " + std::to_string(frames);
}

std::string discoveryJunk(std::uint64_t seconds)
{
    LanDiscovery discovery;
    discovery.listenPort = 0;
    discovery.windowMs = static_cast<std::int64_t>(seconds + 10) * 1000;
    startListening(discovery, static_cast<std::int64_t>(platform::monotonicMillis()), false);
    if (discovery.listening == 0) return "cannot listen";
    const std::uint16_t port = platform::boundAddress(discovery.listenSocket).port;
    const platform::SocketAddress to = platform::loopbackAddress(platform::AddressFamily::IPv4, port);
    platform::SocketHandle senders[3];
    for (int i = 0; i < 3; ++i) {
        senders[i] = platform::openUdpSocket(platform::AddressFamily::IPv4);
        platform::SocketAddress from;
        platform::resolveNumericAddress("127.0.0." + std::to_string(5 + i), 0, from);
        platform::bindLocal(senders[i], from);
    }
    const std::string junk[] = {std::string(200, 'j'), "", "TL10 zz 1", std::string(49, ' ')};
    const std::string zeros[] = {"TL10 0000abcd 47104", "TL10 0000abcd 047104", "TL10 0000abcd 0047104"};
    const std::uint64_t start = platform::monotonicMillis();
    std::int64_t firstHeardMs = -1;
    std::uint64_t nextBeacon = start;
    std::size_t junkSent = 0;
    for (std::uint64_t now = start; now < start + seconds * 1000; now = platform::monotonicMillis()) {
        // 500 junk datagrams a second, and the beacons every 1.8 s.
        for (int i = 0; i < 50; ++i, ++junkSent) platform::sendDatagram(senders[0], junk[junkSent % 4], to);
        if (now >= nextBeacon) {
            nextBeacon = now + 1800;
            for (const std::string& beacon : zeros) platform::sendDatagram(senders[1], beacon, to);
            platform::sendDatagram(senders[2], "TL10 12345678 47105", to);
        }
        pollDiscovery(discovery, static_cast<std::int64_t>(now), true);
        {
            std::lock_guard hold(discovery.hostsLock);
            for (const DiscoveredHost& found : discovery.foundHosts) {
                if (firstHeardMs < 0 && found.address == "127.0.0.7:47105") firstHeardMs = static_cast<std::int64_t>(now - start);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::size_t zeroEntries = 0;
    std::size_t entries = 0;
    {
        std::lock_guard hold(discovery.hostsLock);
        entries = discovery.foundHosts.size();
        for (const DiscoveredHost& found : discovery.foundHosts) zeroEntries += found.address.starts_with("127.0.0.6:") ? 1 : 0;
    }
    stopListening(discovery);
    for (platform::SocketHandle& sender : senders) platform::closeSocket(sender);
    return "junk datagrams " + std::to_string(junkSent) + "; real host listed " +
           (firstHeardMs < 0 ? std::string("never") : "after " + std::to_string(firstHeardMs) + " ms") +
           "; entries for the host with leading zeros " + std::to_string(zeroEntries) + " of " + std::to_string(entries);
}

} // namespace

int runClientMode(const std::string& invitation, std::int64_t drainMs)
{
    LinkClient& client = linkClient;
    client.alias = u"target";
    if (!parseInvitation(client, invitation) || !startClient(client)) {
        std::printf("failed\n");
        return 1;
    }
    const std::string self = std::to_string(platform::processId());
    serveStandardInput(drainMs, [&client, &self](const std::string& line) {
        if (line != "report") return true;
        std::printf("state %d status %d rss %lld kB peak %lld kB\n", client.state.load(), client.status.load(),
                    static_cast<long long>(statusKb(self, "VmRSS:")), static_cast<long long>(statusKb(self, "VmHWM:")));
        std::fflush(stdout);
        return true;
    });
    std::_Exit(0);
}

std::string runClientAttack(const std::string& name, std::uint64_t seconds, const std::string& self)
{
    if (name == "client-ping-flood") return flood("PING 123456789", 100, seconds, self);
    if (name == "client-big-frames") return flood("NOTE x\n" + std::string(65'000, 'b'), 0, seconds, self);
    if (name == "discovery-junk") return discoveryJunk(seconds);
    return "unknown attack";
}
