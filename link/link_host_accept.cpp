#include "link/link_host_thread.h"

#include <algorithm>

#include "link/link_addresses.h"

namespace {

constexpr std::size_t maxAddresses = 1024;
constexpr std::int32_t maxRefusals = 7;          // more within a window: closed at accept
constexpr std::size_t maxPendingPerAddress = 7;  // more not yet joined: closed at accept

// The address's record, added when there is room; null when the map is full.
AddressRecord* addressRecord(LinkHost& host, const std::string& address, std::uint64_t now)
{
    auto found = host.addressMap.find(address);
    if (found == host.addressMap.end()) {
        if (host.addressMap.size() >= maxAddresses) return nullptr;
        found = host.addressMap.emplace(address, AddressRecord{0, now}).first;
    }
    AddressRecord& record = found->second;
    if (now > record.windowStart && now - record.windowStart > addressWindowMs) record = AddressRecord{0, now};
    return &record;
}

} // namespace

bool admitConnection(LinkHost& host, const platform::SocketAddress& address, std::uint64_t now)
{
    if (!isAllowedPeerAddress(address, host.allowAnyAddress.load() != 0)) return false;
    const std::string text = addressText(address);
    const AddressRecord* record = addressRecord(host, text, now);
    if (record == nullptr || host.peers.size() >= maxConnections || record->refusals > maxRefusals) return false;
    const auto pending = std::count_if(host.peers.begin(), host.peers.end(), [&text](const auto& peer) {
        return peer->joined == 0 && peer->address == text;
    });
    return static_cast<std::size_t>(pending) <= maxPendingPerAddress;
}

void countRefusal(LinkHost& host, const std::string& address, std::uint64_t now)
{
    AddressRecord* record = addressRecord(host, address, now);
    if (record != nullptr) ++record->refusals;
}

void acceptPeers(LinkHost& host)
{
    for (;;) {
        platform::SocketAddress address;
        platform::SocketHandle socket = platform::acceptConnection(host.listenSocket, address);
        if (socket == platform::invalidSocket) return;
        const std::uint64_t now = platform::clockMillis(host.clock);
        if (!admitConnection(host, address, now)) {
            platform::closeSocket(socket);
            continue;
        }
        auto peer = std::make_unique<LinkPeer>();
        peer->socket = socket;
        peer->peerId = host.nextPeerId++;
        peer->address = addressText(address);
        peer->connectTick = now;
        peer->lastReceiveTick = now;
        peer->tokens = bucketCapacity;
        peer->tls.credentials = &host.credentials;
        peer->tls.isServer = 1;
        platform::setNoDelay(socket);
        host.peers.push_back(std::move(peer));
    }
}
