#include "link/link_feed.h"

#include <algorithm>
#include <set>

#include "link/link_codecs.h"
#include "link/link_host_thread.h"
#include "link/link_live_games.h"

std::map<std::int32_t, BoardSnapshot> liveBoards;
std::mutex liveBoardsLock;

namespace {

constexpr std::uint64_t liveFeedIntervalMs = 250;
constexpr std::int64_t highestId = std::int64_t{1} << 30;

bool isRunningTournamentGame(const LiveGame& game)
{
    return game.friendly == 0 && game.result == GameResult::Running;
}

bool following(const LinkPeer& peer)
{
    return peer.joined != 0 && peer.closing == 0;
}

} // namespace

bool maySeeGame(const LinkHost& host, const LinkPeer& peer, const LiveGame& game)
{
    if (peer.assignedPlayer >= 0 && (peer.assignedPlayer == game.players[0] || peer.assignedPlayer == game.players[1]))
        return true;
    if (game.friendly != 0) return false;
    const auto role = static_cast<LinkRole>(peer.role);
    switch (host.livePolicy) {
    case LivePolicy::Everyone:
        return true;
    case LivePolicy::SpectatorsOnly:
        return role == LinkRole::Spectator || role == LinkRole::Scorekeeper;
    case LivePolicy::Nobody:
        return role == LinkRole::Scorekeeper;
    }
    return false;
}

BoardSnapshot snapshotLiveGame(const LiveGame& game, std::uint64_t now)
{
    BoardSnapshot snapshot;
    snapshot.kind = static_cast<std::int32_t>(game.kind);
    snapshot.moveCount = static_cast<std::int32_t>(game.moves.size());
    snapshot.sideToMove = game.position.sideToMove;
    snapshot.result = static_cast<std::int32_t>(game.result);
    snapshot.clock0 = clockNow(game, 0, now);
    snapshot.clock1 = clockNow(game, 1, now);
    snapshot.tick = now;
    snapshot.running = clockRunning(game) ? 1 : 0;
    snapshot.cells = game.position.board;
    snapshot.promoted.reserve(game.position.promoted.size());
    for (std::uint8_t flag : game.position.promoted) snapshot.promoted.push_back(flag != 0 ? '1' : '0');
    snapshot.hand = game.position.hand;
    return snapshot;
}

std::string boardLine(std::int32_t game, const BoardSnapshot& snapshot)
{
    return "BOARD " + std::to_string(game) + " " + std::to_string(snapshot.kind) + " " +
           std::to_string(snapshot.moveCount) + " " + std::to_string(snapshot.sideToMove) + " " +
           std::to_string(snapshot.result) + " " + std::to_string(snapshot.clock0) + " " +
           std::to_string(snapshot.clock1) + " " + std::to_string(snapshot.running) + "\n" + snapshot.cells +
           snapshot.promoted + snapshot.hand;
}

void updateLiveBoard(LinkHost& host, const LiveGame& game)
{
    const BoardSnapshot snapshot = snapshotLiveGame(game, platform::clockMillis(host.clock));
    {
        std::lock_guard hold(liveBoardsLock);
        if (game.result == GameResult::Running) {
            liveBoards[game.id] = snapshot;
        } else {
            liveBoards.erase(game.id);
        }
    }
    const std::string line = boardLine(game.id, snapshot);
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (following(*peer) && peer->gridFollower != 0 && maySeeGame(host, *peer, game)) sendFrame(*peer, line);
    }
}

void sendLiveSnapshot(LinkHost& host, LinkPeer& peer)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    for (const auto& [id, game] : host.liveGames) {
        if (isRunningTournamentGame(game) && maySeeGame(host, peer, game)) sendFrame(peer, liveLine(game, now));
    }
}

void handleGrid(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    if (peer.role != static_cast<std::int32_t>(LinkRole::Spectator) || host.livePolicy == LivePolicy::Nobody)
        return sendFrame(peer, "NOTE refused");
    const std::string& value = message.fields[1];
    if (value == "0") {
        peer.gridFollower = 0;
    } else if (value == "1" && peer.gridFollower == 0) {
        peer.gridFollower = 1;
        const std::uint64_t now = platform::clockMillis(host.clock);
        for (const auto& [id, game] : host.liveGames) {
            if (isRunningTournamentGame(game) && maySeeGame(host, peer, game))
                sendFrame(peer, boardLine(id, snapshotLiveGame(game, now)));
        }
    }
}

void handleWatch(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    std::int64_t id = 0;
    if (!parseBoundedInt(message.fields[1], -1, highestId, id)) return;
    peer.watchedGame = static_cast<std::int32_t>(id);
    const auto found = host.liveGames.find(peer.watchedGame);
    if (found != host.liveGames.end() && maySeeGame(host, peer, found->second))
        return sendFrame(peer, stateLine(found->second, platform::clockMillis(host.clock)));
    if (id >= 0) sendFrame(peer, "NOTE refused");
}

void sendLiveFeed(LinkHost& host)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    if (host.changedGames.empty() || now - std::min(now, host.lastLiveFeedTick) < liveFeedIntervalMs) return;
    host.lastLiveFeedTick = now;
    // Players in a running game follow their own game, not the list.
    std::set<std::int32_t> busy;
    for (const auto& [id, game] : host.liveGames) {
        if (game.result == GameResult::Running) busy.insert(game.seats.begin(), game.seats.end());
    }
    for (std::int32_t id : host.changedGames) {
        const auto found = host.liveGames.find(id);
        if (found == host.liveGames.end()) continue;
        const std::string line = liveLine(found->second, now);
        for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
            if (following(*peer) && busy.count(peer->peerId) == 0 && peer->watchedGame != id &&
                maySeeGame(host, *peer, found->second))
                sendFrame(*peer, line);
        }
    }
    host.changedGames.clear();
}

void clearLiveBoards()
{
    std::lock_guard hold(liveBoardsLock);
    liveBoards.clear();
}
