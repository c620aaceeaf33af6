#include "link/lan_discovery.h"

#include <algorithm>

#include "core/text_util.h"
#include "link/link_addresses.h"
#include "link/link_codecs.h"
#include "link/link_types.h"
#include "platform/net/datagrams.h"

LanDiscovery lanDiscovery;

namespace {

constexpr std::string_view beaconMagic = "TL10";
constexpr std::size_t identifierBytes = 4;

bool isLowerHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

std::string makeBeaconText(std::string_view identifier, std::int32_t port)
{
    std::string text(beaconMagic);
    text += ' ';
    text += identifier;
    text += ' ';
    text += std::to_string(port);
    return text;
}

bool readBeacon(std::string_view datagram, Beacon& beacon)
{
    const std::vector<std::string> fields = splitString(std::string(datagram), ' ');
    if (fields.size() != 3 || fields[0] != beaconMagic) return false;
    if (fields[1].size() != 2 * identifierBytes || !isLowerHex(fields[1])) return false;
    std::int64_t port = 0;
    if (!parseBoundedInt(fields[2], firstLinkPort, lastLinkPort, port)) return false;
    beacon.identifier = fields[1];
    beacon.port = static_cast<std::int32_t>(port);
    return true;
}

bool noteBeacon(LanDiscovery& discovery, const platform::SocketAddress& sender, std::string_view datagram)
{
    // Discovery never admits public senders, whatever the host allows for connections.
    if (!isAllowedPeerAddress(sender, false)) return false;
    Beacon beacon;
    if (!readBeacon(datagram, beacon)) return false;
    std::string key = addressText(sender) + ":" + std::to_string(beacon.port);
    const std::lock_guard lock(discovery.hostsLock);
    auto& hosts = discovery.foundHosts;
    if (hosts.size() >= maxFoundHosts) return false;
    if (std::any_of(hosts.begin(), hosts.end(), [&](const DiscoveredHost& h) { return h.address == key; })) return false;
    hosts.push_back({std::move(key), u"Tovrin " + utf8ToWide(beacon.identifier)});
    return true;
}

bool startAnnouncing(LanDiscovery& discovery, std::int32_t hostPort, bool localOnly)
{
    if (discovery.announcing != 0) return true;
    if (localOnly) return false;
    // Drawn before the socket opens, so a failing generator (it throws) leaves nothing open.
    const std::string identifier = toHex(randomBytes(identifierBytes));
    discovery.beaconSocket = platform::openUdpSocket(platform::AddressFamily::IPv4);
    if (discovery.beaconSocket == platform::invalidSocket) return false;
    if (!platform::setBroadcast(discovery.beaconSocket)) {
        platform::closeSocket(discovery.beaconSocket);
        return false;
    }
    discovery.beaconText = makeBeaconText(identifier, hostPort);
    discovery.announcing = 1;
    discovery.nextBeaconTick = 0;
    return true;
}

void stopAnnouncing(LanDiscovery& discovery)
{
    platform::closeSocket(discovery.beaconSocket);
    discovery.announcing = 0;
    discovery.beaconText.clear();
}

void stopListening(LanDiscovery& discovery)
{
    platform::closeSocket(discovery.listenSocket);
    discovery.listening = 0;
}

void startListening(LanDiscovery& discovery, std::int64_t now, bool refused)
{
    stopListening(discovery);
    {
        const std::lock_guard lock(discovery.hostsLock);
        discovery.foundHosts.clear();
    }
    if (refused) return;
    discovery.listenSocket = platform::openUdpSocket(platform::AddressFamily::IPv4);
    if (discovery.listenSocket == platform::invalidSocket) return;
    if (!platform::bindLocal(discovery.listenSocket, platform::anyAddress(platform::AddressFamily::IPv4, discovery.listenPort))) {
        platform::closeSocket(discovery.listenSocket);
        return;
    }
    discovery.listening = 1;
    discovery.listenUntil = now + discovery.windowMs;
}

bool pollDiscovery(LanDiscovery& discovery, std::int64_t now, bool keepListening)
{
    if (discovery.announcing != 0 && now >= discovery.nextBeaconTick) {
        discovery.nextBeaconTick = now + beaconIntervalMs;
        // A beacon that cannot go now is simply lost; the next one follows.
        platform::sendDatagram(discovery.beaconSocket, discovery.beaconText, discovery.beaconTarget);
    }
    if (discovery.listening == 0) return false;
    if (now >= discovery.listenUntil || !keepListening) {
        stopListening(discovery);
        return true;
    }
    bool changed = false;
    char buffer[beaconBufferBytes];
    for (int i = 0; i < datagramsPerPoll; ++i) {
        // Reading stops when nothing waits or the socket fails. A datagram from a sender off the
        // local network, one too long to be a beacon (it is gone) or one that is no beacon is
        // skipped, and the next one read.
        const platform::DatagramResult got = platform::receiveDatagram(discovery.listenSocket, buffer, sizeof buffer);
        if (got.status == platform::DatagramStatus::WouldBlock || got.status == platform::DatagramStatus::Failed) break;
        if (!isAllowedPeerAddress(got.sender, false) || got.status != platform::DatagramStatus::Done) continue;
        if (noteBeacon(discovery, got.sender, std::string_view(buffer, got.bytes))) changed = true;
    }
    return changed;
}
