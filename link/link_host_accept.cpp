#include "link/link_host_thread.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "link/link_addresses.h"

namespace {

constexpr std::size_t maxAddresses = 1024;
constexpr std::size_t addressesForgottenAtOnce = maxAddresses / 4;
constexpr std::int32_t maxRefusals = 7;          // more within a window: closed at accept
constexpr std::size_t maxPendingPerAddress = 7;  // more not yet joined: closed at accept

// A full table forgets its oldest records of addresses with no connection now, a quarter of it
// at once, so that a newcomer is never refused for want of room and the work stays rare.
void forgetIdleAddresses(LinkHost& host)
{
    std::set<std::string> connected;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) connected.insert(peer->address);
    using Entry = std::map<std::string, AddressRecord>::iterator;
    std::vector<Entry> idle;
    for (Entry it = host.addressMap.begin(); it != host.addressMap.end(); ++it) {
        if (connected.count(it->first) == 0) idle.push_back(it);
    }
    if (idle.empty()) {
        // Cannot happen with far fewer connections than records; the oldest goes all the same.
        for (Entry it = host.addressMap.begin(); it != host.addressMap.end(); ++it) idle.push_back(it);
    }
    const std::size_t count = std::min(addressesForgottenAtOnce, idle.size());
    const auto older = [](Entry x, Entry y) { return x->second.windowStart < y->second.windowStart; };
    std::nth_element(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(count - 1), idle.end(), older);
    for (std::size_t i = 0; i < count; ++i) host.addressMap.erase(idle[i]);
}

// The address's record, added (making room when the table is full) when it is new.
AddressRecord& addressRecord(LinkHost& host, const std::string& address, std::uint64_t now)
{
    auto found = host.addressMap.find(address);
    if (found == host.addressMap.end()) {
        if (host.addressMap.size() >= maxAddresses) forgetIdleAddresses(host);
        found = host.addressMap.emplace(address, AddressRecord{0, now}).first;
    }
    AddressRecord& record = found->second;
    if (now > record.windowStart && now - record.windowStart > addressWindowMs) record = AddressRecord{0, now};
    return record;
}

// With the connections at their limit, the oldest one that has not finished its handshake and
// greeting is closed: connections that never join cannot keep newcomers and returning players
// out. False when every connection has joined.
bool makeRoom(LinkHost& host)
{
    LinkPeer* oldest = nullptr;
    std::size_t open = 0;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->closing != 0) continue;
        ++open;
        if (peer->joined == 0 && (oldest == nullptr || peer->connectTick < oldest->connectTick)) oldest = peer.get();
    }
    if (open < maxConnections) return true;
    if (oldest == nullptr) return false;
    oldest->closing = 1;
    return true;
}

} // namespace

bool admitConnection(LinkHost& host, const platform::SocketAddress& address, std::uint64_t now)
{
    if (!isAllowedPeerAddress(address, host.allowAnyAddress.load() != 0)) return false;
    const std::string text = addressText(address);
    if (addressRecord(host, text, now).refusals > maxRefusals) return false;
    const auto pending = std::count_if(host.peers.begin(), host.peers.end(), [&text](const auto& peer) {
        return peer->joined == 0 && peer->closing == 0 && peer->address == text;
    });
    return static_cast<std::size_t>(pending) <= maxPendingPerAddress && makeRoom(host);
}

void countRefusal(LinkHost& host, const std::string& address, std::uint64_t now)
{
    ++addressRecord(host, address, now).refusals;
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
