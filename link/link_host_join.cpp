#include "link/link_host_thread.h"

#include "core/text_util.h"
#include "link/invitation_secrets.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_feed.h"
#include "link/link_live_games.h"
#include "link/link_mirror.h"
#include "link/peer_names.h"
#include "platform/crypto/crypto_basics.h"

namespace {

constexpr std::int64_t protocolVersion = 1;
constexpr std::string_view resumeVersionText = "1"; // RESUME takes the version as this exact text
constexpr std::size_t helloFields = 3;
constexpr std::size_t resumeFields = 3;
constexpr std::size_t resumeTokenBytes = 16;
constexpr std::size_t resumeTokenDigits = 2 * resumeTokenBytes;

// Made before anything changes, so that a failing random generator leaves every identity as it was.
std::string newResumeToken()
{
    return randomBytes(resumeTokenBytes);
}

void giveResumeToken(LinkPeer& peer, std::string& token)
{
    platform::wipeText(peer.resumeToken);
    peer.resumeToken = std::move(token);
}

void sendWelcome(LinkPeer& peer)
{
    sendFrame(peer, "WELCOME " + std::to_string(peer.role) + " " + std::to_string(peer.peerId) + " " +
                        toHex(peer.resumeToken));
}

// A returning peer: its identity is back under a new token, and it gets all it may have missed.
void welcomePeer(LinkHost& host, LinkPeer& peer)
{
    sendWelcome(peer);
    if (peer.assignedPlayer >= 0) sendFrame(peer, "YOU " + std::to_string(peer.assignedPlayer));
    peer.tourRevision = -1;
    syncTourney(host, peer);
    resendPeerGames(host, peer);
    publishPeerList(host);
}

// The entry of resumeMap that the token opens, or -1. Every entry is compared in full, so the
// time taken does not tell how much of a token was right or where a match was.
std::ptrdiff_t findResumeEntry(const LinkHost& host, std::string_view token, std::uint64_t now)
{
    std::ptrdiff_t found = -1;
    for (std::size_t i = 0; i < host.resumeMap.size(); ++i) {
        const ResumeEntry& entry = host.resumeMap[i];
        const bool match = constantTimeEquals(entry.token, token);
        if (match && entry.expiry >= now && found < 0) found = static_cast<std::ptrdiff_t>(i);
    }
    return found;
}

// The open connection that holds the token, compared as above; null when none.
LinkPeer* findTokenHolder(LinkHost& host, const LinkPeer& asking, std::string_view token)
{
    LinkPeer* holder = nullptr;
    for (const std::unique_ptr<LinkPeer>& other : host.peers) {
        if (other.get() == &asking || other->resumeToken.empty()) continue;
        const bool match = constantTimeEquals(toHex(other->resumeToken), token);
        if (match && other->joined != 0 && other->closing == 0 && holder == nullptr) holder = other.get();
    }
    return holder;
}

// The names of the other joined computers and of those that may come back: a newcomer is told
// apart from all of them.
std::vector<std::u16string> namesInUse(const LinkHost& host, const LinkPeer& newcomer)
{
    std::vector<std::u16string> names;
    for (const std::unique_ptr<LinkPeer>& other : host.peers) {
        if (other.get() != &newcomer && other->joined != 0 && other->closing == 0) names.push_back(other->name);
    }
    for (const ResumeEntry& entry : host.resumeMap) names.push_back(entry.name);
    return names;
}

template <typename Identity>
void takeIdentity(LinkPeer& peer, const Identity& from)
{
    peer.peerId = from.peerId;
    peer.role = from.role;
    peer.name = from.name;
    peer.assignedPlayer = from.assignedPlayer;
    peer.watchedGame = from.watchedGame;
}

} // namespace

void joinWithHello(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    const std::vector<std::string>& fields = message.fields;
    if (fields.size() < helloFields) return denyPeer(host, peer, "refused");
    std::int64_t version = 0;
    if (!parseBoundedInt(fields[1], protocolVersion, protocolVersion, version)) return denyPeer(host, peer, "version");
    const InvitationMatch match = checkInvitationCode(host.certificate, host.secrets, fields[2], host.clock);
    if (match.check == InvitationCheck::WrongCode) return denyPeer(host, peer, "code");
    if (match.check == InvitationCheck::Expired) return denyPeer(host, peer, "expired");
    if (joinedPeerCount(host) >= maxJoinedPeers || joinedFromAddress(host, peer.address) >= maxJoinedPerAddress ||
        (match.role == LinkRole::Spectator && joinedInRole(host, LinkRole::Spectator, nullptr) >= maxJoinedSpectators))
        return denyPeer(host, peer, "full");

    std::string token = newResumeToken();
    peer.role = static_cast<std::int32_t>(match.role);
    peer.name = distinctPeerName(peerNameFromAlias(message.body, peer.peerId), namesInUse(host, peer));
    giveResumeToken(peer, token);
    peer.joined = 1;
    sendWelcome(peer);
    postLinkEvent(LinkEvent{LinkEventKind::PeerJoined, peer.peerId, peer.role, 0, toUtf8(peer.name)});
    publishPeerList(host);
    syncTourney(host, peer);
    sendLiveSnapshot(host, peer);
}

void joinWithResume(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    const std::vector<std::string>& fields = message.fields;
    if (fields.size() != resumeFields || fields[1] != resumeVersionText || fields[2].size() != resumeTokenDigits)
        return denyPeer(host, peer, "refused");
    const std::string& offered = fields[2];
    std::string token = newResumeToken();

    const std::ptrdiff_t entry = findResumeEntry(host, offered, platform::clockMillis(host.clock));
    LinkPeer* holder = entry >= 0 ? nullptr : findTokenHolder(host, peer, offered);
    // A spectator comes back only while the spectators' places are not all taken.
    const std::int32_t role = entry >= 0 ? host.resumeMap[static_cast<std::size_t>(entry)].role
                              : holder != nullptr ? holder->role
                                                  : -1;
    if (role == static_cast<std::int32_t>(LinkRole::Spectator) &&
        joinedInRole(host, LinkRole::Spectator, holder) >= maxJoinedSpectators)
        return denyPeer(host, peer, "full");
    if (entry >= 0) {
        auto found = host.resumeMap.begin() + entry;
        takeIdentity(peer, *found);
        platform::wipeText(found->token);
        host.resumeMap.erase(found);
    } else if (holder != nullptr) {
        // The same computer on a new connection: the old one leaves quietly, with no event and
        // no identity kept, since the identity lives on here.
        takeIdentity(peer, *holder);
        holder->joined = 0;
        holder->closing = 1;
        platform::wipeText(holder->resumeToken);
    } else {
        return denyPeer(host, peer, "expired");
    }
    giveResumeToken(peer, token);
    peer.joined = 1;
    welcomePeer(host, peer);
}
