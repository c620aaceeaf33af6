#include "link/link_host_thread.h"

#include <algorithm>

#include "link/link_events.h"

namespace {

constexpr std::size_t sendPieceBytes = 65'536;

} // namespace

void sendFrame(LinkPeer& peer, std::string_view payload)
{
    if (peer.closing != 0 || peer.tls.established == 0) return;
    // A peer that does not read is let go rather than allowed to fill the host's memory.
    if (peer.tls.cipherOut.size() > maxUnsentBytes || !tlsEncrypt(peer.tls, framePayload(payload))) peer.closing = 1;
}

void flushPeer(LinkPeer& peer)
{
    std::string& output = peer.tls.cipherOut;
    std::size_t sent = 0;
    while (sent < output.size()) {
        const platform::IoResult result =
            platform::sendSome(peer.socket, std::string_view(output).substr(sent, sendPieceBytes));
        if (result.status == platform::IoStatus::Done) {
            sent += result.bytes;
            continue;
        }
        if (result.status != platform::IoStatus::WouldBlock) peer.closing = 1;
        break;
    }
    output.erase(0, sent);
}

void denyPeer(LinkHost& host, LinkPeer& peer, std::string_view reason)
{
    countRefusal(host, peer.address, platform::clockMillis(host.clock));
    sendFrame(peer, "DENY " + std::string(reason));
    flushPeer(peer);
    peer.closing = 1;
}

void publishPeerList(LinkHost& host)
{
    std::vector<PeerInfo> list;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->joined == 0 || peer->closing != 0) continue;
        list.push_back(PeerInfo{peer->peerId, static_cast<LinkRole>(peer->role), peer->assignedPlayer, peer->rttMs,
                                peer->name, tlsVersionText(peer->tls)});
    }
    {
        std::lock_guard hold(host.mutex);
        host.peerList.swap(list);
    }
    postLinkEvent(LinkEvent{LinkEventKind::PeerListChanged, 0, 0, 0, {}});
}

std::size_t joinedPeerCount(const LinkHost& host)
{
    return static_cast<std::size_t>(
        std::count_if(host.peers.begin(), host.peers.end(), [](const auto& peer) { return peer->joined != 0; }));
}

std::size_t joinedFromAddress(const LinkHost& host, const std::string& address)
{
    return static_cast<std::size_t>(std::count_if(host.peers.begin(), host.peers.end(), [&address](const auto& peer) {
        return peer->joined != 0 && peer->closing == 0 && peer->address == address;
    }));
}

std::size_t joinedInRole(const LinkHost& host, LinkRole role, const LinkPeer* except)
{
    return static_cast<std::size_t>(std::count_if(host.peers.begin(), host.peers.end(), [role, except](const auto& peer) {
        return peer.get() != except && peer->joined != 0 && peer->closing == 0 &&
               peer->role == static_cast<std::int32_t>(role);
    }));
}

LinkPeer* findJoinedPeer(LinkHost& host, std::int32_t peerId)
{
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->joined != 0 && peer->closing == 0 && peer->peerId == peerId) return peer.get();
    }
    return nullptr;
}
