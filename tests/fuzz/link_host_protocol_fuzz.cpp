// Peer messages into the host's dispatcher, as a computer that has joined or not yet joined
// sends them. The input's first byte sets the scene (joined or not, its role, a full host);
// the rest is the messages, separated by NUL bytes, in which "@code" stands for a valid
// invitation code, "@token" for a resume token the host keeps and "@holder" for the token of
// another joined peer. The peer plays side 0 of a running checkers game 3 of the tournament
// (players 4 and 5) against the other joined peer, and the host holds a published tournament
// text. Whatever comes, the host stays within its limits, sends only messages of its own
// catalogue, ends every refusal with the connection, keeps names clean and unlike the other
// computers' names, and the game only ever grows by legal moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_host_thread.h"
#include "link/link_live_games.h"
#include "link/peer_names.h"
#include "platform/monotonic_clock.h"
#include "tests/support/link_channels.h"

namespace {

struct Scene {
    LinkHost host;
    ChannelPair pair; // pair.server becomes the peer's channel for a run, pair.client reads what it sent
    std::string keptToken;
    std::string holderToken;
    LiveGame game; // as each run starts
};

constexpr std::int32_t gameId = 3;

Scene& sharedScene()
{
    static Scene* scene = [] {
        auto* made = new Scene;
        platform::setManualClock(made->host.clock, 1'000'000'000);
        if (!createHostCertificate(made->host.certificate) ||
            !acquireTlsCredentials(&made->host.certificate, true, made->host.credentials) ||
            !prepareCredentials(made->pair))
            std::abort();
        newSessionSecrets(made->host.secrets, made->host.clock);
        made->keptToken = toHex(randomBytes(16));
        made->holderToken = randomBytes(16);
        LiveGame& game = made->game;
        game.id = gameId;
        game.kind = GameKind::Checkers;
        game.players = {4, 5};
        game.seats = {7, 800};
        game.clockMs = {60'000, 60'000};
        game.byoyomiMs = 5000;
        game.clocksOn = 1;
        // Checkers is answered in process: no helper program is started.
        if (!validateLiveGame(made->host, game)) std::abort();
        made->host.livePolicy = LivePolicy::Everyone;
        return made;
    }();
    return *scene;
}

void handshake(Scene& scene)
{
    resetChannels(scene.pair);
    if (!handshakeInMemory(scene.pair.client, scene.pair.server)) std::abort();
}

std::string replaced(std::string text, std::string_view placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

bool isHostVerb(const std::string& verb)
{
    for (const char* known : {"WELCOME", "YOU", "DENY", "NOTE", "PING", "PONG", "MATCH", "STATE", "LIVE", "BOARD", "TOUR",
                              "TOURP", "TDELTA"}) {
        if (verb == known) return true;
    }
    return false;
}

// Controls, direction overrides and isolates, and characters that draw nothing.
bool isDroppedFromNames(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2060 && u <= 0x206F) || u == 0x00AD ||
           u == 0x200B || u == 0x200E || u == 0x200F || u == 0xFEFF;
}

void checkPeer(const LinkPeer& peer)
{
    if (peer.tokens > 200.0) std::abort();
    if (peer.joined == 0) return;
    if (peer.role < 0 || peer.role > 2 || peer.resumeToken.size() != 16) std::abort();
    if (peer.name.empty() || peer.name.size() > 24) std::abort();
    for (char16_t u : peer.name) {
        if (isDroppedFromNames(u)) std::abort();
    }
    if (peer.name.back() >= 0xD800 && peer.name.back() <= 0xDBFF) std::abort();
}

// What the host sent, as the joining computer reads it.
void checkReplies(Scene& scene, const LinkPeer& peer)
{
    shuttle(scene.pair.server, scene.pair.client);
    tlsDecrypt(scene.pair.client);
    if (scene.pair.client.failed) std::abort();
    std::string payload;
    bool denied = false;
    while (takeFrame(scene.pair.client.plainIn, payload) == frameTaken) {
        LinkMessage message;
        if (denied || !parseMessage(payload, message) || !isHostVerb(message.fields[0])) std::abort();
        denied = message.fields[0] == "DENY";
    }
    if (!scene.pair.client.plainIn.empty()) std::abort();
    if (denied && peer.closing == 0) std::abort();
}

// The game changed only by legal moves of the rules service, each raising the revision.
void checkGame(const Scene& scene)
{
    const auto found = scene.host.liveGames.find(gameId);
    if (found == scene.host.liveGames.end()) std::abort();
    const LiveGame& game = found->second;
    if (game.moves.size() > 1 || game.revision < static_cast<std::int32_t>(game.moves.size())) std::abort();
    if (game.drawOffer < -1 || game.drawOffer > 1) std::abort();
}

void checkEvents(const LinkPeer& peer)
{
    for (const LinkEvent& event : takeLinkEvents()) {
        if (event.kind == LinkEventKind::ScorekeeperResult &&
            (peer.role != 2 || event.b < 0 || event.b > 40000 || event.c < 0 || event.c > (std::int64_t{1} << 30) * 16 + 5))
            std::abort();
        if (event.kind == LinkEventKind::Dispute && (event.b < 0 || event.b > 40000)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    Scene& scene = sharedScene();
    LinkHost& host = scene.host;
    if (!scene.pair.server.established || scene.pair.server.failed || scene.pair.client.failed) handshake(scene);
    const std::uint8_t mode = data[0];
    takeLinkEvents();
    host.addressMap.clear();
    host.resumeMap.assign(1, ResumeEntry{scene.keptToken, 900, 1, 5, 3, u"kept", 2'000'000'000, "127.0.0.9"});
    host.liveGames.clear();
    host.liveGames.emplace(gameId, scene.game);
    host.changedGames.clear();
    host.history.assign(1, PublishedRevision{1, "tovrin-tournament 2\nname Open\n"});

    // A full host of record-only peers, and one joined peer whose token can be taken over.
    if ((mode & 0x10) != 0) {
        for (std::int32_t i = 0; i < 151; ++i) {
            host.peers.push_back(std::make_unique<LinkPeer>());
            host.peers.back()->joined = 1;
            host.peers.back()->peerId = 1000 + i;
        }
    }
    host.peers.push_back(std::make_unique<LinkPeer>());
    LinkPeer& holder = *host.peers.back();
    holder.joined = 1;
    holder.peerId = 800;
    holder.role = 0;
    holder.name = u"holder";
    holder.resumeToken = scene.holderToken;

    host.peers.push_back(std::make_unique<LinkPeer>());
    LinkPeer& peer = *host.peers.back();
    peer.peerId = 7;
    peer.tokens = bucketCapacity;
    peer.address = "127.0.0.1";
    peer.tls = std::move(scene.pair.server);
    if ((mode & 1) != 0) {
        peer.joined = 1;
        peer.role = (mode >> 1) % 3;
        peer.assignedPlayer = (mode & 8) != 0 ? 4 : -1;
        peer.name = u"p";
        peer.resumeToken = std::string(16, 'k');
    }

    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const LinkRole codeRole = static_cast<LinkRole>((mode >> 5) % 3);
    const std::string code = invitationCode(host.certificate, host.secrets, codeRole);
    std::size_t start = 0;
    while (start <= input.size() && peer.closing == 0) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        std::string payload = input.substr(start, end - start);
        payload = replaced(replaced(replaced(payload, "@code", code), "@token", scene.keptToken), "@holder",
                           toHex(scene.holderToken));
        handlePeerMessage(host, peer, payload);
        checkPeer(peer);
        start = end + 1;
    }
    // A newcomer's name never looks like the joined holder's or the identity kept for another.
    if (peer.joined != 0 && peer.peerId == 7) {
        for (const char16_t* other : {u"holder", u"kept"}) {
            if (nameLookalikeKey(peer.name) == nameLookalikeKey(other)) std::abort();
        }
    }
    checkReplies(scene, peer);
    checkEvents(peer);
    checkGame(scene);

    scene.pair.server = std::move(peer.tls);
    host.peers.clear();
    return 0;
}
