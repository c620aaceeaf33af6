// The organiser's commands to the host, queued by the UI thread and run at the start of a pass.
#include "link/link_host_thread.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/text_util.h"
#include "link/invitation_secrets.h"
#include "link/link_codecs.h"
#include "link/link_feed.h"
#include "link/link_live_games.h"
#include "platform/crypto/crypto_basics.h"

namespace {

constexpr std::int64_t highestId = std::int64_t{1} << 30;
constexpr std::int64_t lowestPlayer = -1;
constexpr std::int64_t highestPlayer = 511;

// A peer or game id: the Link number syntax, at most 2^30.
bool readId(const std::string& text, std::int32_t& id)
{
    std::int64_t value = 0;
    if (!parseBoundedInt(text, std::numeric_limits<std::int32_t>::min(), highestId, value)) return false;
    id = static_cast<std::int32_t>(value);
    return true;
}

bool seatedInRunningGame(const LinkHost& host, std::int32_t peerId)
{
    return std::any_of(host.liveGames.begin(), host.liveGames.end(), [peerId](const auto& entry) {
        const LiveGame& game = entry.second;
        return game.result == GameResult::Running && (game.seats[0] == peerId || game.seats[1] == peerId);
    });
}

// Whether a joined peer, or one that may still come back, plays for the player.
bool playerTaken(const LinkHost& host, std::int32_t player)
{
    const bool joined = std::any_of(host.peers.begin(), host.peers.end(), [player](const auto& peer) {
        return peer->joined != 0 && peer->assignedPlayer == player;
    });
    return joined || std::any_of(host.resumeMap.begin(), host.resumeMap.end(),
                                 [player](const ResumeEntry& entry) { return entry.assignedPlayer == player; });
}

void assignPlayer(LinkHost& host, std::int32_t peerId, std::int32_t player)
{
    const auto target = std::find_if(host.peers.begin(), host.peers.end(), [peerId](const auto& peer) {
        return peer->joined != 0 && peer->peerId == peerId && peer->role == static_cast<std::int32_t>(LinkRole::Player);
    });
    if (target != host.peers.end()) {
        LinkPeer& peer = **target;
        if ((player >= 0 && playerTaken(host, player)) || seatedInRunningGame(host, peerId)) return;
        peer.assignedPlayer = player;
        sendFrame(peer, "YOU " + std::to_string(player));
    }
    publishPeerList(host);
}

// The peer is refused with "removed" and can neither resume nor take its identity back.
void kickPeer(LinkHost& host, std::int32_t peerId)
{
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->peerId != peerId) continue;
        denyPeer(host, *peer, "removed");
        platform::wipeText(peer->resumeToken);
    }
    std::erase_if(host.resumeMap, [peerId](ResumeEntry& entry) {
        if (entry.peerId != peerId) return false;
        platform::wipeText(entry.token);
        return true;
    });
}

void newCodes(LinkHost& host)
{
    try {
        newSessionSecrets(host.secrets, host.clock);
    } catch (const std::runtime_error&) {
        // No random bytes: the current invitations stay valid.
    }
}

void setLivePolicy(LinkHost& host, std::int64_t policy)
{
    host.livePolicy = static_cast<LivePolicy>(policy);
    if (host.livePolicy != LivePolicy::Nobody) return;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) peer->gridFollower = 0;
}

} // namespace

void runHostCommand(LinkHost& host, const std::string& line)
{
    const std::vector<std::string> fields = splitString(line, ' ');
    if (fields.empty()) return;
    const std::string& word = fields[0];
    std::int32_t id = 0;
    std::int64_t number = 0;
    if (word == "assign") {
        if (fields.size() >= 3 && readId(fields[1], id) && parseBoundedInt(fields[2], lowestPlayer, highestPlayer, number))
            assignPlayer(host, id, static_cast<std::int32_t>(number));
    } else if (word == "match") {
        createMatch(host, std::vector<std::string>(fields.begin() + 1, fields.end()));
    } else if (word == "abort") {
        if (fields.size() >= 2 && readId(fields[1], id)) abortMatch(host, id);
    } else if (word == "kick") {
        if (fields.size() >= 2 && readId(fields[1], id)) kickPeer(host, id);
    } else if (word == "codes") {
        newCodes(host);
    } else if (word == "note") {
        if (fields.size() < 3 || !readId(fields[1], id)) return;
        if (LinkPeer* peer = findJoinedPeer(host, id)) sendFrame(*peer, "NOTE " + fields[2]);
    } else if (word == "policy") {
        if (fields.size() >= 2 && parseBoundedInt(fields[1], 0, static_cast<std::int64_t>(LivePolicy::Nobody), number))
            setLivePolicy(host, number);
    }
}
